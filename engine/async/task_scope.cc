#include "engine/async/task_scope.h"

namespace vorn::engine {

TaskScope::~TaskScope() { cancelAll(); }

void TaskScope::spawn(Task<void> task) {
  if (!task.valid()) return;
  if (task.done()) {
    try {
      task.result();
    } catch (...) {
      detail::reportDetachedFailure(std::current_exception());
    }
    return;
  }
  auto entry = running_.insert(running_.end(), std::coroutine_handle<>{});
  auto handle = task.release([this, entry] {
    auto finished = std::coroutine_handle<Task<void>::promise_type>::from_address(entry->address());
    running_.erase(entry);
    if (finished.promise().error_) detail::reportDetachedFailure(finished.promise().error_);
    finished.destroy();
  });
  handle.promise().scopeOpen_ = &open_;
  *entry = handle;
}

void TaskScope::cancelAll() {
  // One at a time, each taken out before it is destroyed: destroying a frame
  // runs destructors that may let another task of this scope finish (it then
  // erases its own entry) or spawn a new one (destroyed in turn).
  while (!running_.empty()) {
    auto handle = running_.front();
    running_.pop_front();
    handle.destroy();
  }
}

}  // namespace vorn::engine
