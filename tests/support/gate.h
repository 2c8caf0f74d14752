// A hand-opened awaitable for task tests: a coroutine waits on the gate until
// the test opens it. If the waiting frame is destroyed first, its awaiter
// unregisters itself, so opening the gate afterwards resumes nothing.
#pragma once

#include <coroutine>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vorn::test {

template <typename T>
class Gate {
 public:
  struct Awaiter {
    Gate* gate;
    bool await_ready() const noexcept { return gate->value_.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) {
      gate->waiter_ = waiter;
      gate->awaiter_ = this;
    }
    T await_resume() {
      gate->awaiter_ = nullptr;
      return std::move(*gate->value_);
    }
    ~Awaiter() {
      if (gate->awaiter_ == this) {
        gate->awaiter_ = nullptr;
        gate->waiter_ = {};
        ++gate->abandoned_;
      }
    }
  };

  Awaiter operator co_await() { return Awaiter{this}; }

  bool waiting() const { return awaiter_ != nullptr; }
  // How many waiting frames were destroyed while they waited.
  int abandoned() const { return abandoned_; }

  void open(T value) {
    value_.emplace(std::move(value));
    if (awaiter_ != nullptr) std::exchange(waiter_, {}).resume();
  }

 private:
  std::optional<T> value_;
  std::coroutine_handle<> waiter_;
  Awaiter* awaiter_ = nullptr;
  int abandoned_ = 0;
};

// Counts how many instances are alive; a frame local of this type shows
// whether the frame was destroyed.
struct LiveCounter {
  explicit LiveCounter(int& alive) : alive(alive) { ++alive; }
  LiveCounter(const LiveCounter&) = delete;
  ~LiveCounter() { --alive; }
  int& alive;
};

}  // namespace vorn::test
