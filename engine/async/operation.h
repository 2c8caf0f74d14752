// Operation<T>: work that belongs to the application, and the handle through
// which a page awaits its result.
//
// A write or a sign-in step that the user started runs to its end, whether
// or not the page that started it is still shown: start it as an Operation.
// The page awaits the result from a task of its own scope; when the page
// goes away that task is destroyed, and with it only the page's
// continuation — the work, and what it does to shared state, goes on. Reads
// that only fill a page (listings, summaries, thumbnails) stay plain tasks
// of the page's TaskScope and are cancelled with it.
//
//   engine::Task<void> AvatarEditScreen::save() {
//     const bool saved = co_await engine::startOperation(avatar_->update());
//     navigator()->pop();  // reached only while the page is shown
//   }
//
// A result that another page hands back through a callback (its "saved" or
// "back") is awaited the same way, through signalledOperation(): the page
// that waits reacts only while it is shown.
//
// The awaiting coroutine is resumed from the main loop, never inline from
// the work's last step: a page left in the same turn of the loop is
// destroyed first (pages are retired at high priority), so a continuation
// never runs for a page that has gone. An error of the work reaches the
// awaiter; one that nobody awaited is reported on standard error.
#pragma once

#include <glib.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/async/task.h"

namespace vorn::engine {

template <typename T = void>
class Operation;

std::pair<Operation<void>, std::function<void()>> signalledOperation();

namespace detail {

// What the work and its one awaiter share: the outcome, and who waits.
template <typename T>
class OperationState {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, bool, T>;

  OperationState() = default;
  OperationState(const OperationState&) = delete;
  OperationState& operator=(const OperationState&) = delete;
  ~OperationState() {
    if (error_ && !errorTaken_) reportDetachedFailure(error_);
  }

  bool finished() const { return finished_; }

  void succeed(Value value) {
    value_.emplace(std::move(value));
    finish();
  }
  void fail(std::exception_ptr error) {
    error_ = std::move(error);
    finish();
  }

  // The awaiting coroutine, resumed once the outcome is known.
  void await(std::coroutine_handle<> waiter) {
    waiter_ = waiter;
    if (finished_) scheduleResume();
  }
  // The awaiter went away: its continuation is dropped.
  void forget() {
    waiter_ = {};
    if (resumeSource_ != 0) g_source_remove(resumeSource_);
    resumeSource_ = 0;
  }

  Value take() {
    if (error_) {
      errorTaken_ = true;
      std::rethrow_exception(error_);
    }
    return std::move(*value_);
  }

 private:
  void finish() {
    finished_ = true;
    if (waiter_) scheduleResume();
  }

  void scheduleResume() {
    // Default priority: below the retirement of pages that were left.
    resumeSource_ = g_idle_add_full(G_PRIORITY_DEFAULT, &OperationState::resume, this, nullptr);
  }

  // The awaiter removes this source when it goes first, so `data` is alive.
  static gboolean resume(gpointer data) {
    auto* state = static_cast<OperationState*>(data);
    state->resumeSource_ = 0;
    // The resumed frame may release the last reference to this state.
    std::exchange(state->waiter_, {}).resume();
    return G_SOURCE_REMOVE;
  }

  std::optional<Value> value_;
  std::exception_ptr error_;
  std::coroutine_handle<> waiter_;
  guint resumeSource_ = 0;
  bool finished_ = false;
  bool errorTaken_ = false;
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Operation {
 public:
  using State = detail::OperationState<T>;

  // Starts `work` as the application's: it runs to its end on its own,
  // whatever becomes of this handle.
  explicit Operation(Task<T> work) : state_(std::make_shared<State>()) { drive(std::move(work), state_).detach(); }

  Operation(Operation&&) noexcept = default;
  Operation& operator=(Operation&&) noexcept = default;
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  bool done() const { return state_ && state_->finished(); }

  // The result, or the work's error. Dropping the awaiting frame drops only
  // the continuation.
  auto operator co_await() && noexcept {
    struct Awaiter {
      std::shared_ptr<State> state;
      bool suspended = false;

      explicit Awaiter(std::shared_ptr<State> s) : state(std::move(s)) {}
      Awaiter(const Awaiter&) = delete;
      Awaiter& operator=(const Awaiter&) = delete;
      ~Awaiter() {
        if (suspended) state->forget();
      }

      bool await_ready() const noexcept { return state->finished(); }
      void await_suspend(std::coroutine_handle<> waiter) {
        suspended = true;
        state->await(waiter);
      }
      T await_resume() {
        suspended = false;
        if constexpr (std::is_void_v<T>) {
          state->take();
        } else {
          return state->take();
        }
      }
    };
    return Awaiter{std::move(state_)};
  }

 private:
  friend std::pair<Operation<void>, std::function<void()>> signalledOperation();
  explicit Operation(std::shared_ptr<State> state) : state_(std::move(state)) {}

  static Task<void> drive(Task<T> work, std::shared_ptr<State> state) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(work);
        state->succeed(true);
      } else {
        state->succeed(co_await std::move(work));
      }
    } catch (...) {
      state->fail(std::current_exception());
    }
  }

  std::shared_ptr<State> state_;
};

// Starts `work` as an operation of the application.
template <typename T>
Operation<T> startOperation(Task<T> work) {
  return Operation<T>(std::move(work));
}

// An operation that ends when the returned callback is first called; later
// calls do nothing. The callback may outlive the handle and its awaiter.
inline std::pair<Operation<void>, std::function<void()>> signalledOperation() {
  auto state = std::make_shared<Operation<void>::State>();
  std::function<void()> signal = [state] {
    if (!state->finished()) state->succeed(true);
  };
  return {Operation<void>(state), std::move(signal)};
}

}  // namespace vorn::engine
