#include "doubles/recording_processes.h"

#include <stdexcept>
#include <utility>

#include "engine/platform/process_error.h"

namespace vorn::engine {

// The awaiter of a held run: it queues itself on the double and leaves the
// queue again if its frame is destroyed before finishRun reaches it.
class RecordingProcesses::HeldRun {
 public:
  explicit HeldRun(std::list<PendingRun>& pending) : pending_(pending) {}
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;
  ~HeldRun() {
    if (queued_) pending_.erase(entry_);
  }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiter) {
    entry_ = pending_.insert(pending_.end(), PendingRun{waiter, &exitCode_, &queued_});
    queued_ = true;
  }
  int await_resume() const noexcept { return exitCode_; }

 private:
  std::list<PendingRun>& pending_;
  std::list<PendingRun>::iterator entry_;
  bool queued_ = false;
  int exitCode_ = 0;
};

// Runs still held stay suspended; their frames must not touch our queue.
RecordingProcesses::~RecordingProcesses() {
  for (PendingRun& run : pending_) *run.queued = false;
}

Task<int> RecordingProcesses::run(std::string program, std::vector<std::string> args, std::string workingDirectory) {
  if (failLaunches_) throw ProcessError("cannot start " + program + ": scripted failure");
  launches_.push_back({std::move(program), std::move(args), std::move(workingDirectory), true});
  if (holdRuns_) co_return co_await HeldRun(pending_);
  if (exitCodes_.empty()) co_return 0;
  int code = exitCodes_.front();
  exitCodes_.pop_front();
  co_return code;
}

bool RecordingProcesses::start(std::string program, std::vector<std::string> args, std::string workingDirectory) {
  if (failLaunches_) return false;
  launches_.push_back({std::move(program), std::move(args), std::move(workingDirectory), false});
  return true;
}

void RecordingProcesses::finishRun(int exitCode) {
  if (pending_.empty()) throw std::logic_error("RecordingProcesses: no run is pending");
  PendingRun run = pending_.front();
  pending_.pop_front();
  *run.queued = false;
  *run.exitCode = exitCode;
  run.waiter.resume();
}

}  // namespace vorn::engine
