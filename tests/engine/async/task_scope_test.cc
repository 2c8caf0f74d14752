#include "engine/async/task_scope.h"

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

Task<void> waitThenRecord(Gate<int>& gate, int& alive, std::vector<int>& seen) {
  LiveCounter held(alive);
  seen.push_back(co_await gate);
}

TEST(TaskScope, KeepsRunningTasksAndLetsFinishedOnesGo) {
  TaskScope scope;
  Gate<int> first;
  Gate<int> second;
  int alive = 0;
  std::vector<int> seen;
  scope.spawn(waitThenRecord(first, alive, seen));
  scope.spawn(waitThenRecord(second, alive, seen));
  EXPECT_EQ(scope.pending(), 2u);
  second.open(2);
  EXPECT_EQ(scope.pending(), 1u);
  first.open(1);
  EXPECT_EQ(scope.pending(), 0u);
  EXPECT_EQ(seen, (std::vector<int>{2, 1}));
  EXPECT_EQ(alive, 0);
}

TEST(TaskScope, ATaskThatFinishesAtOnceIsNotKept) {
  TaskScope scope;
  Gate<int> gate;
  gate.open(4);
  int alive = 0;
  std::vector<int> seen;
  scope.spawn(waitThenRecord(gate, alive, seen));
  EXPECT_EQ(scope.pending(), 0u);
  EXPECT_EQ(seen, std::vector<int>{4});
}

TEST(TaskScope, DestroyingTheScopeDestroysSuspendedTasks) {
  Gate<int> first;
  Gate<int> second;
  int alive = 0;
  std::vector<int> seen;
  {
    TaskScope scope;
    scope.spawn(waitThenRecord(first, alive, seen));
    scope.spawn(waitThenRecord(second, alive, seen));
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(first.abandoned() + second.abandoned(), 2);
  first.open(1);
  second.open(2);
  EXPECT_TRUE(seen.empty());
}

Task<void> failAfter(Gate<int>& gate) {
  co_await gate;
  throw std::runtime_error("scope task failed");
}

TEST(TaskScope, AFailedTaskIsReportedAndLeavesTheScope) {
  TaskScope scope;
  Gate<int> gate;
  scope.spawn(failAfter(gate));
  test::ConsoleLines console;
  gate.open(0);
  std::string printed = console.errors();
  EXPECT_EQ(scope.pending(), 0u);
  EXPECT_NE(printed.find("scope task failed"), std::string::npos) << printed;
}

// Opens another gate when destroyed: destroying one task's frame lets a
// second task of the same scope run to its end in the middle of cancelAll.
struct OpensOnDestruction {
  Gate<int>& gate;
  ~OpensOnDestruction() { gate.open(0); }
};

Task<void> holdOpener(Gate<int>& wait, Gate<int>& toOpen) {
  OpensOnDestruction opener{toOpen};
  co_await wait;
}

TEST(TaskScope, CancellingCopesWithATaskFinishingDuringTheCancel) {
  Gate<int> never;
  Gate<int> released;
  int alive = 0;
  std::vector<int> seen;
  {
    TaskScope scope;
    scope.spawn(holdOpener(never, released));
    scope.spawn(waitThenRecord(released, alive, seen));
    EXPECT_EQ(scope.pending(), 2u);
    scope.cancelAll();
    EXPECT_EQ(scope.pending(), 0u);
  }
  EXPECT_EQ(seen, std::vector<int>{0});
  EXPECT_EQ(alive, 0);
}

Task<void> spawnSibling(TaskScope& scope, Gate<int>& gate, Gate<int>& siblingGate, int& alive, std::vector<int>& seen) {
  co_await gate;
  scope.spawn(waitThenRecord(siblingGate, alive, seen));
}

TEST(TaskScope, ATaskMaySpawnIntoItsOwnScope) {
  Gate<int> gate;
  Gate<int> siblingGate;
  int alive = 0;
  std::vector<int> seen;
  {
    TaskScope scope;
    scope.spawn(spawnSibling(scope, gate, siblingGate, alive, seen));
    gate.open(0);
    EXPECT_EQ(scope.pending(), 1u);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(siblingGate.abandoned(), 1);
}

Task<int> readThrough(Gate<int>& gate, bool& finished) {
  const int value = co_await gate;
  finished = true;
  co_return value;
}

Task<void> recordRead(Gate<int>& gate, bool& readFinished, std::vector<int>& seen) {
  seen.push_back(co_await readThrough(gate, readFinished));
}

TEST(TaskScope, AClosedScopeResumesNoneOfItsTasksNorWhatTheyAwait) {
  TaskScope scope;
  Gate<int> direct;
  Gate<int> nested;
  int alive = 0;
  bool readFinished = false;
  std::vector<int> seen;
  scope.spawn(waitThenRecord(direct, alive, seen));
  scope.spawn(recordRead(nested, readFinished, seen));
  scope.close();
  direct.open(1);
  nested.open(2);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(readFinished);
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(scope.pending(), 2u);
  scope.cancelAll();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(direct.abandoned() + nested.abandoned(), 2);
}

Task<void> closeThenWait(TaskScope& scope, Gate<int>& gate, std::vector<int>& seen) {
  scope.close();
  seen.push_back(0);  // the running task goes on to its next wait
  seen.push_back(co_await gate);
}

TEST(TaskScope, ATaskMayCloseItsOwnScope) {
  TaskScope scope;
  Gate<int> gate;
  std::vector<int> seen;
  scope.spawn(closeThenWait(scope, gate, seen));
  gate.open(3);
  EXPECT_EQ(seen, std::vector<int>{0});
}

TEST(TaskScope, AnOpenScopeAndTasksOutsideAnyScopeResumeAsBefore) {
  Gate<int> gate;
  bool readFinished = false;
  std::vector<int> seen;
  Task<void> free = recordRead(gate, readFinished, seen);
  gate.open(6);
  EXPECT_TRUE(free.done());
  EXPECT_TRUE(readFinished);
  EXPECT_EQ(seen, std::vector<int>{6});
}

TEST(TaskScope, IgnoresAnEmptyTask) {
  TaskScope scope;
  scope.spawn(Task<void>());
  EXPECT_EQ(scope.pending(), 0u);
}

}  // namespace
}  // namespace vorn::engine
