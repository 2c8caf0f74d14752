// RecordingProcesses: Processes for tests. Nothing is started; every launch
// (run or start) is recorded in order with its program, arguments and
// working directory.
//
// A run finishes at once with the next scripted exit code (0 when none is
// queued), or stays pending while holdRuns is set, until finishRun answers
// it, so a test can see what happens while a run is awaited. failLaunches
// makes later launches fail as a missing program would.
#pragma once

#include <coroutine>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include "engine/platform/processes.h"

namespace vorn::engine {

class RecordingProcesses : public Processes {
 public:
  struct Launch {
    std::string program;
    std::vector<std::string> args;
    std::string workingDirectory;
    bool waited;  // true for run, false for start
  };

  RecordingProcesses() = default;
  RecordingProcesses(const RecordingProcesses&) = delete;
  RecordingProcesses& operator=(const RecordingProcesses&) = delete;
  ~RecordingProcesses() override;

  Task<int> run(std::string program, std::vector<std::string> args, std::string workingDirectory) override;
  bool start(std::string program, std::vector<std::string> args, std::string workingDirectory) override;

  const std::vector<Launch>& launches() const { return launches_; }
  void queueExitCode(int code) { exitCodes_.push_back(code); }
  void failLaunches(bool fail) { failLaunches_ = fail; }

  void holdRuns(bool hold) { holdRuns_ = hold; }
  std::size_t pendingRuns() const { return pending_.size(); }
  // Ends the oldest pending run with `exitCode` (resuming its awaiter).
  void finishRun(int exitCode);

 private:
  struct PendingRun {
    std::coroutine_handle<> waiter;
    int* exitCode;
    bool* queued;
  };
  class HeldRun;

  std::vector<Launch> launches_;
  std::deque<int> exitCodes_;
  std::list<PendingRun> pending_;
  bool failLaunches_ = false;
  bool holdRuns_ = false;
};

}  // namespace vorn::engine
