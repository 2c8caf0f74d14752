#include "engine/async/sleep.h"

#include <gtest/gtest.h>

#include "engine/async/task.h"
#include "support/pump.h"

namespace vorn::engine {
namespace {

using namespace std::chrono_literals;

Task<void> sleepThenCount(std::chrono::milliseconds delay, int& woken) {
  co_await sleepFor(delay);
  ++woken;
}

TEST(Sleep, ResumesFromTheMainLoopNotInline) {
  int woken = 0;
  Task<void> task = sleepThenCount(0ms, woken);
  EXPECT_EQ(woken, 0);
  ASSERT_TRUE(test::runUntil([&] { return task.done(); }));
  EXPECT_EQ(woken, 1);
}

TEST(Sleep, ADestroyedSleeperNeverWakes) {
  int woken = 0;
  { Task<void> task = sleepThenCount(0ms, woken); }
  // A later timer: by the time it fires, a forgotten 0 ms timer of the
  // destroyed frame would have fired too (and ASan would see it).
  int later = 0;
  test::runToEnd(sleepThenCount(5ms, later));
  EXPECT_EQ(later, 1);
  EXPECT_EQ(woken, 0);
}

TEST(Sleep, ANegativeDelayWaitsForTheNextLoopIteration) {
  int woken = 0;
  Task<void> task = sleepThenCount(-5ms, woken);
  EXPECT_EQ(woken, 0);
  test::runToEnd(std::move(task));
  EXPECT_EQ(woken, 1);
}

}  // namespace
}  // namespace vorn::engine
