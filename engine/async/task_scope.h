// TaskScope: the tasks that belong to one owner, usually a page.
//
// A page starts its asynchronous work through its scope. When the page goes
// away the scope destroys every task that is still suspended, which cancels
// the operations they wait for; a reply that arrives later finds nobody and
// touches nothing. Finished tasks leave the scope on their own.
//
// A page closes its scope the moment it is left, before the tasks are
// destroyed: from then on none of them resumes, even if what it waits for
// ends in the same turn of the loop. Tasks they await are held too, but an
// Operation's work is not the page's and goes on.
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

  // Holds every task of the scope where it stands: none resumes again. The
  // tasks stay suspended until cancelAll() or the scope's end destroys them.
  // Safe to call from inside one of the scope's tasks.
  void close() { open_ = false; }

  std::size_t pending() const { return running_.size(); }

 private:
  std::list<std::coroutine_handle<>> running_;
  bool open_ = true;
};

}  // namespace vorn::engine
