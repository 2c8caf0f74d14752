// Awaiting GIO-style asynchronous calls (and libsoup's, which share the
// shape: a cancellable, a ready callback and its user data).
//
//   GioResult done = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
//     g_file_load_contents_async(file, cancel, ready, data);
//   });
//   g_file_load_contents_finish(file, done.get(), ...);
//
// The ready callback only ever touches a small heap block shared with the
// awaiter, never the coroutine frame: if the frame was destroyed meanwhile
// (its page went away), the awaiter's destructor has cancelled the call and
// marked the block abandoned, and GIO's late callback (with
// G_IO_ERROR_CANCELLED) just frees the block.
//
// Because a cancelled call may still be running in a GIO worker thread, never
// hand it a buffer that lives in the coroutine frame: use the calls that
// allocate their own results (g_input_stream_read_bytes_async,
// g_file_load_contents_async, soup_session_send_and_read_async).
#pragma once

#include <gio/gio.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace vorn::engine {

// The GAsyncResult of a finished call, owned; hand it to the _finish function.
class GioResult {
 public:
  GioResult() = default;
  explicit GioResult(GAsyncResult* result) : result_(result) {}
  GioResult(GioResult&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
  GioResult& operator=(GioResult&& other) noexcept {
    std::swap(result_, other.result_);
    return *this;
  }
  GioResult(const GioResult&) = delete;
  GioResult& operator=(const GioResult&) = delete;
  ~GioResult() {
    if (result_) g_object_unref(result_);
  }
  GAsyncResult* get() const { return result_; }

 private:
  GAsyncResult* result_ = nullptr;
};

using GioStarter = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

class GioCall {
 public:
  explicit GioCall(GioStarter start) : start_(std::move(start)), state_(std::make_shared<State>()) {}
  GioCall(GioCall&&) = default;
  GioCall(const GioCall&) = delete;
  GioCall& operator=(const GioCall&) = delete;
  ~GioCall() {
    if (!state_) return;
    if (state_->started && !state_->completed) {
      state_->abandoned = true;
      g_cancellable_cancel(state_->cancellable);
    }
  }

  bool await_ready() const noexcept { return false; }
  // Returns false (resume at once) when the call completed before the
  // starter returned; GIO promises not to do that, but a starter that
  // reports an error synchronously would otherwise resume a frame that is
  // still inside await_suspend.
  bool await_suspend(std::coroutine_handle<> waiter) {
    state_->waiter = waiter;
    state_->starting = true;
    state_->started = true;
    auto holder = std::make_unique<std::shared_ptr<State>>(state_);
    try {
      start_(state_->cancellable, &GioCall::onReady, holder.get());
    } catch (...) {
      // The starter failed before handing the callback to GIO, so no
      // callback will come; the error reaches the awaiter from here.
      state_->starting = false;
      state_->started = false;
      throw;
    }
    holder.release();  // now owned by the pending callback
    state_->starting = false;
    return !state_->completed;
  }
  GioResult await_resume() { return GioResult(std::exchange(state_->result, nullptr)); }

 private:
  struct State {
    State() : cancellable(g_cancellable_new()) {}
    ~State() {
      if (result) g_object_unref(result);
      g_object_unref(cancellable);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    std::coroutine_handle<> waiter;
    GCancellable* cancellable;
    GAsyncResult* result = nullptr;
    bool starting = false;
    bool started = false;
    bool completed = false;
    bool abandoned = false;
  };

  static void onReady(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<State>> holder(static_cast<std::shared_ptr<State>*>(data));
    std::shared_ptr<State> state = std::move(*holder);
    if (state->abandoned) return;  // the awaiting frame is gone
    state->completed = true;
    state->result = G_ASYNC_RESULT(g_object_ref(result));
    if (!state->starting) state->waiter.resume();
  }

  GioStarter start_;
  std::shared_ptr<State> state_;
};

inline GioCall gioCall(GioStarter start) { return GioCall(std::move(start)); }

}  // namespace vorn::engine
