#include "app/models/vrchat/publish_operation.h"

#include <glib.h>

#include <exception>
#include <map>
#include <utility>

#include "engine/state/process_reset.h"

namespace vorn {
namespace {

// The runs of the process, by code. A run in here lives until the process
// ends or its code starts again; a fresh process (or a test) starts empty.
std::map<std::string, std::shared_ptr<PublishOperation>>& runs() {
  static std::map<std::string, std::shared_ptr<PublishOperation>> byCode;
  [[maybe_unused]] static const bool registered = engine::onProcessReset([] {
    // Cancelled runs send nothing more. Taken out first, so a run that
    // goes finds the map already empty.
    auto dropped = std::move(byCode);
    byCode.clear();
    dropped.clear();
  });
  return byCode;
}

}  // namespace

std::shared_ptr<PublishOperation> PublishOperation::start(const std::string& code, std::int64_t avatarRecordId) {
  std::shared_ptr<PublishOperation>& slot = runs()[code];
  if (slot && slot->running()) return slot;
  // An ended run is let go only once its own task is over, which it is.
  slot = std::make_shared<PublishOperation>(code, avatarRecordId);
  slot->begin();
  return slot;
}

std::shared_ptr<PublishOperation> PublishOperation::find(const std::string& code) {
  auto found = runs().find(code);
  return found == runs().end() ? nullptr : found->second;
}

PublishOperation::PublishOperation(std::string code, std::int64_t avatarRecordId)
    : code_(std::move(code)), avatarRecordId_(avatarRecordId) {}

PublishOperation::~PublishOperation() {
  if (endSource_ != 0) g_source_remove(endSource_);
}

void PublishOperation::begin() {
  running_ = true;
  run_ = std::make_unique<PublishRun>(
      code_,
      [this](const std::string& status) {
        statusText_ = status;
        announce();
      },
      avatarRecordId_);
  run_->setProgressSink([this](double done) {
    progress_ = done;
    announce();
  });
  task_ = drive();
}

engine::Task<void> PublishOperation::drive() {
  std::optional<std::string> failure = co_await run_->run();
  failure_ = std::move(failure);
  if (failure_) statusText_ = *failure_;
  running_ = false;
  // Told from the main loop once this task is over, so an observer may
  // start the code again (which lets this run go) from its callback.
  endSource_ = g_idle_add(&PublishOperation::announceEnd, this);
}

int PublishOperation::announceEnd(void* data) {
  auto* operation = static_cast<PublishOperation*>(data);
  operation->endSource_ = 0;
  operation->announce();
  return G_SOURCE_REMOVE;
}

}  // namespace vorn
