#include "engine/async/operation.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/async/task_scope.h"
#include "support/console_lines.h"
#include "support/gate.h"
#include "support/pump.h"

namespace vorn::engine {
namespace {

using test::Gate;
using test::LiveCounter;

// The work: waits for the gate, then records that it reached its end.
Task<int> work(Gate<int>& gate, bool& finished) {
  const int value = co_await gate;
  finished = true;
  if (value < 0) throw std::runtime_error("the work failed");
  co_return value * 2;
}

// The watcher, as a page would await the operation from its scope.
Task<void> watch(Operation<int> operation, std::optional<int>& seen, std::string& error, int& alive) {
  LiveCounter held(alive);
  try {
    seen = co_await std::move(operation);
  } catch (const std::exception& e) {
    error = e.what();
  }
}

// One operation and its watcher's view of it, for the cases where a page's
// scope goes away or closes while the work waits at the gate.
struct Watched {
  Gate<int> gate;
  bool finished = false;
  std::optional<int> seen;
  std::string error;
  int alive = 0;

  Task<void> watcher() { return watch(startOperation(work(gate, finished)), seen, error, alive); }
};

TEST(Operation, DeliversTheResultFromTheMainLoop) {
  struct Case {
    std::string name;
    bool finishedBeforeTheWait;
  };
  for (const Case& c : {Case{"finishes while awaited", false}, Case{"finished before the wait", true}}) {
    SCOPED_TRACE(c.name);
    Gate<int> gate;
    bool finished = false;
    Operation<int> operation = startOperation(work(gate, finished));
    if (c.finishedBeforeTheWait) gate.open(21);
    std::optional<int> seen;
    std::string error;
    int alive = 0;
    TaskScope page;
    page.spawn(watch(std::move(operation), seen, error, alive));
    if (!c.finishedBeforeTheWait) {
      gate.open(21);
      // Not inline from the work's last step: the loop resumes the watcher.
      EXPECT_TRUE(finished);
      EXPECT_FALSE(seen.has_value());
    }
    ASSERT_TRUE(test::runUntil([&] { return page.pending() == 0; }));
    EXPECT_EQ(seen, 42);
    EXPECT_EQ(error, "");
    EXPECT_EQ(alive, 0);
  }
}

TEST(Operation, AWatcherThatGoesFirstDropsOnlyItsContinuation) {
  Watched op;
  {
    TaskScope page;
    page.spawn(op.watcher());
    EXPECT_EQ(op.alive, 1);
  }
  // The page's frame is gone; the work still waits and was not cancelled.
  EXPECT_EQ(op.alive, 0);
  EXPECT_EQ(op.gate.abandoned(), 0);
  EXPECT_TRUE(op.gate.waiting());
  op.gate.open(5);
  EXPECT_TRUE(op.finished);
  test::drainPending();
  EXPECT_FALSE(op.seen.has_value());
}

TEST(Operation, AWatcherDestroyedAfterTheResultCameButBeforeItRanIsNotResumed) {
  Watched op;
  auto page = std::make_unique<TaskScope>();
  page->spawn(op.watcher());
  op.gate.open(5);
  // The page is left in the same turn of the loop as the reply arrived.
  page.reset();
  test::drainPending();
  EXPECT_TRUE(op.finished);
  EXPECT_FALSE(op.seen.has_value());
  EXPECT_EQ(op.alive, 0);
}

TEST(Operation, AClosedScopesWatcherIsHeldWhileTheWorkGoesOn) {
  Watched op;
  TaskScope page;
  page.spawn(op.watcher());
  page.close();
  op.gate.open(5);
  test::drainPending();
  EXPECT_TRUE(op.finished);
  EXPECT_FALSE(op.seen.has_value());
  EXPECT_EQ(op.alive, 1);
  page.cancelAll();
  EXPECT_EQ(op.alive, 0);
}

TEST(Operation, AnErrorReachesTheWatcherOrIsReportedWhenNobodyWaits) {
  struct Case {
    std::string name;
    bool watched;
  };
  for (const Case& c : {Case{"watched", true}, Case{"nobody waits", false}}) {
    SCOPED_TRACE(c.name);
    Gate<int> gate;
    bool finished = false;
    std::optional<int> seen;
    std::string error;
    int alive = 0;
    auto page = std::make_unique<TaskScope>();
    page->spawn(watch(startOperation(work(gate, finished)), seen, error, alive));
    if (!c.watched) page.reset();
    test::ConsoleLines console;
    gate.open(-1);
    ASSERT_TRUE(test::runUntil([&] { return alive == 0; }));
    test::drainPending();
    const std::string printed = console.errors();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(seen.has_value());
    if (c.watched) {
      EXPECT_EQ(error, "the work failed");
      EXPECT_EQ(printed, "");
    } else {
      EXPECT_EQ(error, "");
      EXPECT_NE(printed.find("the work failed"), std::string::npos) << printed;
    }
  }
}

Task<void> count(Gate<int>& gate, int& counted) {
  co_await gate;
  ++counted;
}

TEST(Operation, AHandleNeverAwaitedStillRunsTheWorkToItsEnd) {
  Gate<int> gate;
  int counted = 0;
  { Operation<void> dropped = startOperation(count(gate, counted)); }
  gate.open(0);
  EXPECT_EQ(counted, 1);
}

Task<void> countWhenSignalled(Operation<void> signalled, int& counted) {
  co_await std::move(signalled);
  ++counted;
}

TEST(Operation, ASignalledOneEndsAtItsFirstSignalAndOnlyForAWatcherStillThere) {
  struct Case {
    std::string name;
    bool watcherStays;
    int expected;
  };
  for (const Case& c : {Case{"watched", true, 1}, Case{"watcher gone", false, 0}}) {
    SCOPED_TRACE(c.name);
    int counted = 0;
    std::function<void()> signal;
    {
      auto [signalled, callback] = signalledOperation();
      signal = std::move(callback);
      auto page = std::make_unique<TaskScope>();
      page->spawn(countWhenSignalled(std::move(signalled), counted));
      if (!c.watcherStays) page.reset();
      signal();
      signal();  // a second signal changes nothing
      ASSERT_TRUE(test::runUntil([&] { return !page || page->pending() == 0; }));
      test::drainPending();
    }
    EXPECT_EQ(counted, c.expected);
    signal();  // outliving both is harmless
  }
}

}  // namespace
}  // namespace vorn::engine
