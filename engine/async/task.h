// Task<T>: the coroutine type of all asynchronous code.
//
// A task is eager: it starts running when it is created and runs until its
// first suspension, so the main loop never has to start it. Continuations
// resume inline on the loop thread, from whatever callback completes the
// awaited operation.
//
// Cancelling means destroying: destroying a Task whose coroutine is suspended
// destroys the coroutine frame, and with it the awaiter it is suspended on,
// whose destructor cancels the operation underneath. Nothing that the frame
// owned is touched afterwards. A task must not be destroyed while its own
// coroutine is executing; owners that may be torn down from inside one of
// their tasks (pages) defer their destruction to the main loop.
//
// A task that nobody awaits can be detached: it then finishes on its own and
// frees itself.
#pragma once

#include <coroutine>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace vorn::engine {

template <typename T = void>
class Task;

namespace detail {

// Prints the message of an error that escaped a detached task. Errors are
// our own texts (status lines, parse errors), never secrets.
void reportDetachedFailure(std::exception_ptr error);

class PromiseBase {
 public:
  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
      PromiseBase& promise = self.promise();
      promise.finished_ = true;
      if (promise.onFinished_) {
        // Tells an owner (a TaskScope) that the task is over; it may
        // destroy the frame from here, so nothing touches it afterwards.
        auto onFinished = std::move(promise.onFinished_);
        onFinished();
        return std::noop_coroutine();
      }
      if (promise.detached_) {
        if (promise.error_) reportDetachedFailure(promise.error_);
        self.destroy();
        return std::noop_coroutine();
      }
      if (promise.continuation_) return promise.continuation_;
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  std::coroutine_handle<> continuation_;
  std::function<void()> onFinished_;
  std::exception_ptr error_;
  bool detached_ = false;
  bool finished_ = false;
};

template <typename T>
class Promise : public PromiseBase {
 public:
  Task<T> get_return_object() noexcept;
  template <typename U>
  void return_value(U&& value) { value_.emplace(std::forward<U>(value)); }

  T takeResult() {
    if (error_) std::rethrow_exception(error_);
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
};

template <>
class Promise<void> : public PromiseBase {
 public:
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void takeResult() {
    if (error_) std::rethrow_exception(error_);
  }
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return handle_ && handle_.promise().finished_; }

  // Lets the task run to its end without an owner; it frees itself.
  void detach() {
    if (!handle_) return;
    if (handle_.promise().finished_) {
      if (handle_.promise().error_) detail::reportDetachedFailure(handle_.promise().error_);
      reset();
      return;
    }
    handle_.promise().detached_ = true;
    handle_ = {};
  }

  // The result of a finished task (rethrows its error). Only for tests and
  // for owners that checked done().
  T result() { return handle_.promise().takeResult(); }

  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle handle;
      bool await_ready() const noexcept { return handle.promise().finished_; }
      void await_suspend(std::coroutine_handle<> waiter) noexcept {
        handle.promise().continuation_ = waiter;
      }
      T await_resume() { return handle.promise().takeResult(); }
    };
    return Awaiter{handle_};
  }

  // Used by TaskScope: runs `onFinished` when the coroutine ends instead of
  // resuming an awaiter. Returns the raw handle so the scope can destroy it.
  Handle release(std::function<void()> onFinished) {
    handle_.promise().onFinished_ = std::move(onFinished);
    return std::exchange(handle_, {});
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace vorn::engine
