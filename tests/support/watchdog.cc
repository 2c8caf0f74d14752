#include "support/watchdog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace vorn::test {
namespace {

// Shared with a detached thread, so it lives until the process ends.
struct WatchState {
  std::chrono::seconds limit;
  std::mutex mutex;
  std::condition_variable wake;
  std::string running;  // empty between tests
  std::chrono::steady_clock::time_point deadline;
};

[[noreturn]] void watch(WatchState& state) {
  std::unique_lock<std::mutex> lock(state.mutex);
  for (;;) {
    if (state.running.empty()) {
      state.wake.wait(lock);
      continue;
    }
    state.wake.wait_until(lock, state.deadline);
    if (state.running.empty() || std::chrono::steady_clock::now() < state.deadline) continue;
    std::fprintf(stderr, "\n[  HUNG    ] %s ran for more than %lld s; ending the program\n", state.running.c_str(),
                 static_cast<long long>(state.limit.count()));
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(3);
  }
}

class Watchdog : public ::testing::EmptyTestEventListener {
 public:
  explicit Watchdog(WatchState& state) : state_(state) {}

  void OnTestStart(const ::testing::TestInfo& test) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    state_.running = std::string(test.test_suite_name()) + "." + test.name();
    state_.deadline = std::chrono::steady_clock::now() + state_.limit;
    state_.wake.notify_all();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    state_.running.clear();
  }

 private:
  WatchState& state_;
};

}  // namespace

void installWatchdog() {
  long seconds = 300;
  if (const char* text = std::getenv("VORN_TEST_HANG_SECONDS")) seconds = std::strtol(text, nullptr, 10);
  if (seconds <= 0) return;
  auto* state = new WatchState{std::chrono::seconds(seconds), {}, {}, {}, {}};
  std::thread([state] { watch(*state); }).detach();
  ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(*state));
}

}  // namespace vorn::test
