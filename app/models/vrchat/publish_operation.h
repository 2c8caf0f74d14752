// PublishOperation: the application's publish of one code. The uploading
// page starts it and watches it; the page going away drops only its view,
// and the run goes on to its end. There is at most one per code: a second
// page of the same code (a quick-upload link opened during a run) shows the
// run that is going instead of starting another.
//
//   std::shared_ptr<PublishOperation> run = PublishOperation::start(code, avatarRecordId);
//   subscription_ = run->observe([this] { onRunChanged(); });
//
// A run that ended (published or failed) stays until the next start of its
// code, so a page that comes back to it still learns how it ended. Each
// change of status, progress or end is announced.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/models/vrchat/publish_run.h"
#include "engine/async/task.h"
#include "engine/state/observable.h"

namespace vorn {

class PublishOperation : public engine::Observable {
 public:
  // The run of `code` that is going, or a new one started now.
  static std::shared_ptr<PublishOperation> start(const std::string& code, std::int64_t avatarRecordId);
  // The run of `code`, going or ended; nothing when none was started.
  static std::shared_ptr<PublishOperation> find(const std::string& code);

  PublishOperation(std::string code, std::int64_t avatarRecordId);
  ~PublishOperation() override;

  const std::string& code() const { return code_; }
  const std::string& statusText() const { return statusText_; }
  double progress() const { return progress_; }
  bool running() const { return running_; }
  // Set once the run ended: nothing when it published the avatar.
  bool ended() const { return !running_; }
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  void begin();
  engine::Task<void> drive();
  static int announceEnd(void* operation);

  std::string code_;
  std::int64_t avatarRecordId_;
  std::unique_ptr<PublishRun> run_;
  engine::Task<void> task_;
  std::string statusText_ = "Obtaining details";
  double progress_ = 0;
  bool running_ = false;
  std::optional<std::string> failure_;
  unsigned endSource_ = 0;
};

}  // namespace vorn
