// Running blocking work off the main loop and awaiting its result.
//
//   auto measureBytes = [bytes = std::move(bytes)] { return measure(bytes); };
//   std::optional<Size> size = co_await runInWorker(measureBytes);  // measure runs in a worker
//
// The function runs in a thread of GLib's pool (through GTask); the awaiting
// coroutine resumes on the main loop with its return value, or with the
// exception it threw. The function must own everything it reads (capture by
// value or move): it may still be running after the awaiting frame is gone.
//
// Cancelling: if the awaiting frame is destroyed first, the work still runs
// to its end (a thread cannot be stopped midway), but its result is dropped
// on the main loop and nothing of the frame is touched. The result is always
// destroyed on the main thread, whoever awaited it; the function object, and
// what it captured, is destroyed in the worker as soon as it has run.
//
// The function is a named object that runInWorker takes over (moves from),
// never a lambda written inside the co_await expression: GCC 12 keeps a
// second copy of such a temporary across the suspension and destroys both,
// which releases what the lambda captured twice. Taking only a named object
// makes that mistake fail to compile.
#pragma once

#include <gio/gio.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vorn::engine {

namespace detail {

struct WorkerVoid {};

// What the worker and the awaiter share. The worker fills `value` or
// `error` and then returns the GTask; from then on only the main thread
// touches the state, so no lock is needed.
template <typename T>
class WorkerState {
 public:
  using Stored = std::conditional_t<std::is_void_v<T>, WorkerVoid, T>;

  WorkerState() = default;
  WorkerState(const WorkerState&) = delete;
  WorkerState& operator=(const WorkerState&) = delete;
  virtual ~WorkerState() = default;

  // In the worker: runs the function, keeps its outcome, and lets go of the
  // function (and what it captured) at once rather than with the task.
  virtual void runAndRelease() = 0;

  std::optional<Stored> value;
  std::exception_ptr error;
  std::coroutine_handle<> waiter;
  bool abandoned = false;
};

template <typename T, typename Function>
class WorkerJob final : public WorkerState<T> {
 public:
  explicit WorkerJob(Function function) : function_(std::move(function)) {}

  void runAndRelease() override {
    try {
      if constexpr (std::is_void_v<T>) {
        (*function_)();
        this->value.emplace();
      } else {
        this->value.emplace((*function_)());
      }
    } catch (...) {
      this->error = std::current_exception();
    }
    function_.reset();
  }

 private:
  std::optional<Function> function_;
};

}  // namespace detail

template <typename T>
class WorkerCall {
 public:
  explicit WorkerCall(std::shared_ptr<detail::WorkerState<T>> state) : state_(std::move(state)) {}
  WorkerCall(WorkerCall&&) = default;
  WorkerCall(const WorkerCall&) = delete;
  WorkerCall& operator=(const WorkerCall&) = delete;
  ~WorkerCall() {
    // Destroyed while suspended: the late completion finds the mark and
    // drops the result instead of resuming a frame that is gone.
    if (state_ && state_->waiter && !resumed_) state_->abandoned = true;
  }

  bool await_ready() const noexcept { return false; }

  // GTask always reports back from the main loop, never from inside
  // g_task_run_in_thread, so the frame is fully suspended by then.
  void await_suspend(std::coroutine_handle<> waiter) {
    state_->waiter = waiter;
    GTask* task = g_task_new(nullptr, nullptr, &WorkerCall::onDone, nullptr);
    auto shared = std::make_unique<std::shared_ptr<State>>(state_);
    g_task_set_task_data(task, shared.release(), [](gpointer data) {
      std::unique_ptr<std::shared_ptr<State>>(static_cast<std::shared_ptr<State>*>(data));
    });
    g_task_run_in_thread(task, &WorkerCall::runInThread);
    g_object_unref(task);
  }

  T await_resume() {
    resumed_ = true;
    if (std::exception_ptr error = std::exchange(state_->error, nullptr)) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) {
      T result = std::move(*state_->value);
      state_->value.reset();
      return result;
    }
  }

 private:
  using State = detail::WorkerState<T>;

  static State& stateOf(gpointer taskData) { return **static_cast<std::shared_ptr<State>*>(taskData); }

  static void runInThread(GTask* task, gpointer, gpointer taskData, GCancellable*) {
    stateOf(taskData).runAndRelease();
    g_task_return_boolean(task, TRUE);
  }

  static void onDone(GObject*, GAsyncResult* result, gpointer) {
    State& state = stateOf(g_task_get_task_data(G_TASK(result)));
    if (state.abandoned) {
      // Dropped here, on the main thread, as the awaiter would have done;
      // the task's last reference may otherwise go in the worker.
      state.value.reset();
      state.error = nullptr;
      return;
    }
    state.waiter.resume();
  }

  std::shared_ptr<State> state_;
  bool resumed_ = false;
};

// Runs `function` (moved from) in a worker thread; awaiting the call gives
// its result.
template <typename Function>
WorkerCall<std::invoke_result_t<Function&>> runInWorker(Function& function) {
  using Result = std::invoke_result_t<Function&>;
  using Job = detail::WorkerJob<Result, std::remove_const_t<Function>>;
  return WorkerCall<Result>(std::make_shared<Job>(std::move(function)));
}

}  // namespace vorn::engine
