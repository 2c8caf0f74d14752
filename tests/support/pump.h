// Driving the GLib main loop from a test.
//
//   ASSERT_TRUE(vorn::test::runUntil([&] { return reply.has_value(); }));
//   auto response = vorn::test::runToEnd(client.send(request));
//
// The time limit only stops a broken test from hanging; no test asserts on
// how long something took.
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/async/task.h"

namespace vorn::test {

inline constexpr std::chrono::milliseconds kPumpLimit{20000};

// Iterates the default main context until `done` holds; false if the limit
// passed first. Returns at once when `done` already holds.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kPumpLimit);

// Pumps the loop until `task` has finished and returns its result (or
// rethrows its error). Throws std::runtime_error if it never finishes.
template <typename T>
T runToEnd(engine::Task<T> task, std::chrono::milliseconds limit = kPumpLimit) {
  if (!runUntil([&] { return task.done(); }, limit)) throw std::runtime_error("task did not finish");
  return task.result();
}

// Runs whatever is ready on the loop right now (idle callbacks, completed
// I/O), without blocking. A loop that is still busy after kDrainLimit fails
// the running test, naming the sources in the loop, and returns false.
inline constexpr std::chrono::milliseconds kDrainLimit{10000};
bool drainPending(std::chrono::milliseconds limit = kDrainLimit);

}  // namespace vorn::test
