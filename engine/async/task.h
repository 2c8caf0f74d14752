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
//
// Every await of a task passes through a resume gate: when the awaited work
// ends, the task resumes only if no task above it in its chain of awaiters
// belongs to a closed scope (TaskScope::close, a page that was left). The
// check happens at the moment of resuming, so work that ends in the same
// turn of the loop as the page is left finds the page's code already shut.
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

class PromiseBase;
template <typename Inner>
class GatedAwaiter;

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

  // Wraps whatever this task awaits in a resume gate (see the top of this
  // file). An awaitable with its own operator co_await is asked for its
  // awaiter first.
  template <typename Awaitable>
  auto await_transform(Awaitable&& awaitable) {
    if constexpr (requires { std::forward<Awaitable>(awaitable).operator co_await(); }) {
      using Inner = decltype(std::forward<Awaitable>(awaitable).operator co_await());
      return GatedAwaiter<Inner>([&]() -> Inner { return std::forward<Awaitable>(awaitable).operator co_await(); },
                                 *this);
    } else {
      return GatedAwaiter<Awaitable&>([&]() -> Awaitable& { return awaitable; }, *this);
    }
  }

  // False while this task, or one that awaits it, belongs to a closed scope.
  bool mayResume() const {
    for (const PromiseBase* task = this; task != nullptr; task = task->awaitedBy_) {
      if (task->scopeOpen_ != nullptr && !*task->scopeOpen_) return false;
    }
    return true;
  }

  std::coroutine_handle<> continuation_;
  // The task that awaits this one, and for a task run by a scope, whether
  // that scope is still open.
  const PromiseBase* awaitedBy_ = nullptr;
  const bool* scopeOpen_ = nullptr;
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
  void return_value(U&& value) {
    value_.emplace(std::forward<U>(value));
  }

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

// A one-step coroutine handed to the awaited work in place of the awaiting
// task: when the work resumes it, it passes the resumption on only if the
// task may still resume. Owned by the GatedAwaiter, so it goes with the
// awaiting frame.
class ResumeGate {
 public:
  struct promise_type {
    std::coroutine_handle<> target;
    const PromiseBase* owner = nullptr;

    ResumeGate get_return_object() noexcept {
      return ResumeGate(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct PassOn {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
        const promise_type& gate = self.promise();
        if (gate.owner->mayResume()) return gate.target;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    PassOn final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {}
  };

  ResumeGate() = default;
  ResumeGate(ResumeGate&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  ResumeGate& operator=(ResumeGate&&) = delete;
  ~ResumeGate() {
    if (handle_) handle_.destroy();
  }

  // A gate in front of `target`, the suspended frame of the task `owner`.
  static std::coroutine_handle<> open(ResumeGate& slot, std::coroutine_handle<> target, const PromiseBase& owner);

 private:
  explicit ResumeGate(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

// Defined as a coroutine that only returns: all it does happens in its final
// suspension.
ResumeGate gateFrame();

template <typename Inner>
class GatedAwaiter {
 public:
  template <typename Make>
  GatedAwaiter(Make&& make, const PromiseBase& owner) : inner_(make()), owner_(owner) {}
  GatedAwaiter(const GatedAwaiter&) = delete;
  GatedAwaiter& operator=(const GatedAwaiter&) = delete;

  bool await_ready() { return inner_.await_ready(); }
  auto await_suspend(std::coroutine_handle<> self) {
    if constexpr (requires { inner_.adoptAwaiter(owner_); }) inner_.adoptAwaiter(owner_);
    return inner_.await_suspend(ResumeGate::open(gate_, self, owner_));
  }
  decltype(auto) await_resume() { return inner_.await_resume(); }

 private:
  Inner inner_;
  const PromiseBase& owner_;
  ResumeGate gate_;
};

inline std::coroutine_handle<> ResumeGate::open(ResumeGate& slot, std::coroutine_handle<> target,
                                                const PromiseBase& owner) {
  ResumeGate made = gateFrame();
  slot.handle_ = std::exchange(made.handle_, {});
  slot.handle_.promise().target = target;
  slot.handle_.promise().owner = &owner;
  return slot.handle_;
}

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
      void await_suspend(std::coroutine_handle<> waiter) noexcept { handle.promise().continuation_ = waiter; }
      void adoptAwaiter(const detail::PromiseBase& awaiter) noexcept { handle.promise().awaitedBy_ = &awaiter; }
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
