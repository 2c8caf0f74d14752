// TaskScope: the tasks that belong to one owner, usually a page.
//
// A page starts its asynchronous work through its scope. When the page goes
// away the scope destroys every task that is still suspended, which cancels
// the operations they wait for; a reply that arrives later finds nobody and
// touches nothing. Finished tasks leave the scope on their own.
#pragma once

#include <coroutine>
#include <cstddef>
#include <list>

#include "engine/async/task.h"

namespace vorn::engine {

class TaskScope {
 public:
  TaskScope() = default;
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
  ~TaskScope();

  // Runs `task` under this scope. An error that escapes it is reported on
  // standard error, as for a detached task.
  void spawn(Task<void> task);

  // Destroys every task still running. Must not be called from inside one of
  // this scope's own tasks.
  void cancelAll();

  std::size_t pending() const { return running_.size(); }

 private:
  std::list<std::coroutine_handle<>> running_;
};

}  // namespace vorn::engine
