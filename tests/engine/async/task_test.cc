#include "engine/async/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/console_lines.h"
#include "support/gate.h"

namespace vorn::engine {
namespace {

using test::Gate;
using test::LiveCounter;

Task<int> valueAfter(Gate<int>& gate, std::vector<std::string>& log) {
  log.push_back("inner starts");
  int value = co_await gate;
  log.push_back("inner resumes");
  co_return value * 2;
}

Task<int> sumOf(Gate<int>& gate, std::vector<std::string>& log) {
  log.push_back("outer starts");
  int doubled = co_await valueAfter(gate, log);
  log.push_back("outer resumes");
  co_return doubled + 1;
}

TEST(Task, RunsEagerlyUntilItsFirstSuspension) {
  Gate<int> gate;
  std::vector<std::string> log;
  Task<int> task = sumOf(gate, log);
  EXPECT_EQ(log, (std::vector<std::string>{"outer starts", "inner starts"}));
  EXPECT_FALSE(task.done());
  EXPECT_TRUE(gate.waiting());
}

TEST(Task, ResumesAwaitersInnermostFirstWithTheValue) {
  Gate<int> gate;
  std::vector<std::string> log;
  Task<int> task = sumOf(gate, log);
  gate.open(20);
  EXPECT_EQ(log, (std::vector<std::string>{"outer starts", "inner starts", "inner resumes", "outer resumes"}));
  ASSERT_TRUE(task.done());
  EXPECT_EQ(task.result(), 41);
}

Task<int> immediate(int value) { co_return value; }

Task<long long> addImmediates(int count) {
  long long sum = 0;
  for (int i = 1; i <= count; ++i) sum += co_await immediate(i);
  co_return sum;
}

TEST(Task, AwaitingAFinishedTaskContinuesWithoutSuspending) {
  // A long chain of tasks that finish at once must neither suspend nor grow
  // the stack.
  Task<long long> task = addImmediates(100000);
  ASSERT_TRUE(task.done());
  EXPECT_EQ(task.result(), 100000LL * 100001 / 2);
}

Task<int> failAfter(Gate<int>& gate, const char* message) {
  co_await gate;
  throw std::runtime_error(message);
}

Task<std::string> catchFrom(Gate<int>& gate) {
  try {
    co_await failAfter(gate, "refused");
  } catch (const std::runtime_error& error) {
    co_return std::string("caught ") + error.what();
  }
  co_return "not thrown";
}

TEST(Task, AnExceptionReachesTheAwaiter) {
  Gate<int> gate;
  Task<std::string> task = catchFrom(gate);
  gate.open(0);
  ASSERT_TRUE(task.done());
  EXPECT_EQ(task.result(), "caught refused");
}

Task<int> passThrough(Gate<int>& gate) { co_return co_await failAfter(gate, "deep"); }

TEST(Task, AnUncaughtExceptionIsRethrownByResult) {
  Gate<int> gate;
  Task<int> task = passThrough(gate);
  gate.open(0);
  ASSERT_TRUE(task.done());
  EXPECT_THROW(
      {
        try {
          task.result();
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "deep");
          throw;
        }
      },
      std::runtime_error);
}

Task<void> throwAtOnce() {
  throw std::logic_error("at once");
  co_return;
}

TEST(Task, AnExceptionBeforeTheFirstSuspensionIsKeptInTheTask) {
  Task<void> task = throwAtOnce();
  ASSERT_TRUE(task.done());
  EXPECT_THROW(task.result(), std::logic_error);
}

Task<std::unique_ptr<int>> moveOnly(Gate<int>& gate) { co_return std::make_unique<int>(co_await gate); }

TEST(Task, CarriesMoveOnlyResults) {
  Gate<int> gate;
  Task<std::unique_ptr<int>> task = moveOnly(gate);
  gate.open(7);
  std::unique_ptr<int> value = task.result();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, 7);
}

Task<int> holdAndWait(Gate<int>& gate, int& alive) {
  LiveCounter held(alive);
  co_return co_await gate;
}

Task<int> outerHolding(Gate<int>& gate, int& alive, bool& resumed) {
  LiveCounter held(alive);
  int value = co_await holdAndWait(gate, alive);
  resumed = true;
  co_return value;
}

TEST(Task, DestroyingASuspendedTaskDestroysTheWholeChain) {
  Gate<int> gate;
  int alive = 0;
  bool resumed = false;
  {
    Task<int> task = outerHolding(gate, alive, resumed);
    EXPECT_EQ(alive, 2);
    EXPECT_TRUE(gate.waiting());
  }
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(gate.waiting());
  EXPECT_EQ(gate.abandoned(), 1);
  gate.open(1);  // nobody waits any more
  EXPECT_FALSE(resumed);
}

TEST(Task, MoveAssignmentDestroysThePreviousFrame) {
  Gate<int> first;
  Gate<int> second;
  int alive = 0;
  Task<int> task = holdAndWait(first, alive);
  task = holdAndWait(second, alive);
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(first.abandoned(), 1);
  second.open(3);
  EXPECT_EQ(task.result(), 3);
}

Task<void> recordAfter(Gate<int>& gate, int& alive, std::vector<int>& seen) {
  LiveCounter held(alive);
  seen.push_back(co_await gate);
}

TEST(Task, ADetachedTaskFinishesAndFreesItself) {
  Gate<int> gate;
  int alive = 0;
  std::vector<int> seen;
  recordAfter(gate, alive, seen).detach();
  EXPECT_EQ(alive, 1);
  gate.open(5);
  EXPECT_EQ(seen, std::vector<int>{5});
  EXPECT_EQ(alive, 0);
}

Task<void> failDetached(Gate<int>& gate, int& alive) {
  LiveCounter held(alive);
  co_await gate;
  throw std::runtime_error("detached failure");
}

TEST(Task, ADetachedTaskThatFailsIsFreedAndReported) {
  Gate<int> gate;
  int alive = 0;
  failDetached(gate, alive).detach();
  test::ConsoleLines console;
  gate.open(0);
  std::string printed = console.errors();
  EXPECT_EQ(alive, 0);
  EXPECT_NE(printed.find("detached failure"), std::string::npos) << printed;
}

TEST(Task, DetachingAFinishedTaskFreesIt) {
  int alive = 0;
  Gate<int> gate;
  gate.open(9);
  std::vector<int> seen;
  Task<void> task = recordAfter(gate, alive, seen);
  EXPECT_TRUE(task.done());
  task.detach();
  EXPECT_FALSE(task.valid());
  EXPECT_EQ(seen, std::vector<int>{9});
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace vorn::engine
