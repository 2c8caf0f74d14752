// Waiting on the main loop: a timer that a destroyed coroutine frame cancels.
#pragma once

#include <glib.h>

#include <chrono>
#include <coroutine>
#include <memory>

namespace vorn::engine {

class Sleep {
 public:
  explicit Sleep(std::chrono::milliseconds delay) : delay_(delay) {}
  Sleep(const Sleep&) = delete;
  Sleep& operator=(const Sleep&) = delete;
  ~Sleep() {
    if (source_ != 0) g_source_remove(source_);
  }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiter) {
    waiter_ = waiter;
    auto interval = static_cast<guint>(delay_.count() < 0 ? 0 : delay_.count());
    source_ = g_timeout_add(interval, &Sleep::onTimeout, this);
  }
  void await_resume() noexcept {}

 private:
  // The source is removed in the destructor if the frame goes first, so the
  // callback never sees a dead awaiter.
  static gboolean onTimeout(gpointer self) {
    auto* sleep = static_cast<Sleep*>(self);
    sleep->source_ = 0;
    sleep->waiter_.resume();
    return G_SOURCE_REMOVE;
  }

  std::chrono::milliseconds delay_;
  std::coroutine_handle<> waiter_;
  guint source_ = 0;
};

inline Sleep sleepFor(std::chrono::milliseconds delay) { return Sleep(delay); }

}  // namespace vorn::engine
