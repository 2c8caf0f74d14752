#include "engine/async/worker.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/async/task.h"
#include "engine/async/task_scope.h"
#include "support/pump.h"

namespace vorn::engine {
namespace {

struct Threads {
  std::thread::id work;
  std::thread::id resumed;
};

Task<int> squareInWorker(int number, Threads& threads) {
  auto work = [number, &threads] {
    threads.work = std::this_thread::get_id();
    return number * number;
  };
  int square = co_await runInWorker(work);
  threads.resumed = std::this_thread::get_id();
  co_return square;
}

TEST(Worker, RunsTheFunctionInAnotherThreadAndResumesOnTheMainOne) {
  Threads threads;
  Task<int> task = squareInWorker(7, threads);
  EXPECT_FALSE(task.done());
  EXPECT_EQ(test::runToEnd(std::move(task)), 49);
  EXPECT_NE(threads.work, std::this_thread::get_id());
  EXPECT_EQ(threads.resumed, std::this_thread::get_id());
}

// The work waits for something only the main loop does: had it run on the
// main thread, or held the loop up, it would never finish.
Task<std::string> waitForTheLoop(std::shared_future<std::string> fromLoop) {
  auto work = [fromLoop] { return fromLoop.get(); };
  co_return co_await runInWorker(work);
}

TEST(Worker, TheMainLoopKeepsRunningWhileTheWorkRuns) {
  std::promise<std::string> promise;
  Task<std::string> task = waitForTheLoop(promise.get_future().share());
  g_idle_add_once([](gpointer data) { static_cast<std::promise<std::string>*>(data)->set_value("from the loop"); },
                  &promise);
  EXPECT_EQ(test::runToEnd(std::move(task)), "from the loop");
}

Task<int> failInWorker() {
  auto work = []() -> int { throw std::invalid_argument("unreadable picture"); };
  co_return co_await runInWorker(work);
}

TEST(Worker, AnExceptionFromTheFunctionReachesTheAwaiter) {
  Task<int> task = failInWorker();
  try {
    test::runToEnd(std::move(task));
    FAIL() << "no exception";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "unreadable picture");
  }
}

// Move-only in both directions: the capture and the result.
Task<std::unique_ptr<std::string>> moveThrough(std::unique_ptr<std::string> text) {
  auto work = [text = std::move(text)]() mutable {
    *text += " and back";
    return std::move(text);
  };
  co_return co_await runInWorker(work);
}

TEST(Worker, CarriesMoveOnlyValuesBothWays) {
  std::unique_ptr<std::string> result = test::runToEnd(moveThrough(std::make_unique<std::string>("there")));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(*result, "there and back");
}

Task<void> countInWorker(std::atomic<int>& count) {
  auto work = [&count] { ++count; };
  co_await runInWorker(work);
  ++count;
}

TEST(Worker, AVoidFunctionResumesTheAwaiterWhenItIsDone) {
  std::atomic<int> count = 0;
  test::runToEnd(countInWorker(count));
  EXPECT_EQ(count, 2);
}

Task<long> keepCapturedWhileRunning(std::shared_ptr<int> captured, long& usersAfter) {
  auto work = [captured] { return *captured; };
  co_await runInWorker(work);
  usersAfter = captured.use_count();
  co_return 0;
}

TEST(Worker, WhatTheFunctionCapturedIsReleasedOnceItHasRun) {
  auto captured = std::make_shared<int>(3);
  long usersAfter = -1;
  test::runToEnd(keepCapturedWhileRunning(captured, usersAfter));
  // The test's pointer and the coroutine's parameter; the function's copy
  // has gone with the function, not kept until the task is freed.
  EXPECT_EQ(usersAfter, 2);
}

// A result that records where it was destroyed.
struct Tracked {
  explicit Tracked(std::atomic<int>* destroyed, std::thread::id* where) : destroyed(destroyed), where(where) {}
  Tracked(Tracked&& other) noexcept : destroyed(std::exchange(other.destroyed, nullptr)), where(other.where) {}
  Tracked(const Tracked&) = delete;
  ~Tracked() {
    if (destroyed == nullptr) return;
    *where = std::this_thread::get_id();
    ++*destroyed;
  }
  std::atomic<int>* destroyed;
  std::thread::id* where;
};

// A page-like owner whose task writes into it after the work.
class DecodingPage {
 public:
  DecodingPage(std::shared_future<void> release, std::atomic<int>* destroyed, std::thread::id* where) {
    scope_.spawn(load(std::move(release), destroyed, where));
  }
  bool loaded() const { return loaded_; }

 private:
  Task<void> load(std::shared_future<void> release, std::atomic<int>* destroyed, std::thread::id* where) {
    auto work = [release, destroyed, where] {
      release.wait();
      return Tracked(destroyed, where);
    };
    Tracked result = co_await runInWorker(work);
    loaded_ = true;
  }

  bool loaded_ = false;
  TaskScope scope_;  // last member: destroyed first, before what its tasks use
};

TEST(Worker, APageDestroyedMidWorkIsNotTouchedAndTheResultIsDroppedOnTheMainThread) {
  std::promise<void> release;
  std::atomic<int> destroyed = 0;
  std::thread::id where;
  auto page = std::make_unique<DecodingPage>(release.get_future().share(), &destroyed, &where);
  test::drainPending();
  EXPECT_FALSE(page->loaded());
  page.reset();
  // The work finishes after its awaiter is gone; under AddressSanitizer any
  // write into the freed page or frame would stop the test here.
  release.set_value();
  ASSERT_TRUE(test::runUntil([&] { return destroyed.load() == 1; }));
  EXPECT_EQ(where, std::this_thread::get_id());
}

}  // namespace
}  // namespace vorn::engine
