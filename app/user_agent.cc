#include "app/user_agent.h"

#include <exception>
#include <optional>

#include "app/app_version.h"
#include "app/constants.h"
#include "engine/platform/platform.h"
#include "engine/state/process_reset.h"

namespace vorn {
namespace {

std::optional<std::string>& formed() {
  static std::optional<std::string> value;
  [[maybe_unused]] static const bool registered = engine::onProcessReset([] { value.reset(); });
  return value;
}

// Tasks are eager: a source that has its answer ready finishes inside the
// call. One that suspends is dropped (which cancels it) rather than waited
// for, since there is no waiting on the UI thread.
void recordVersionFromSource() {
  engine::Task<std::string> version = engine::Platform::instance().appVersion().version();
  if (!version.done()) return;
  try {
    setAppVersion(version.result());
  } catch (const std::exception&) {
    // No version to tell; the user agent goes without it.
  }
}

}  // namespace

const std::string& userAgent() {
  if (!formed()) {
    if (appVersion().empty()) recordVersionFromSource();
    formed() = "VornUploader/" + appVersion() + " " + settings().contactEmail;
  }
  return *formed();
}

}  // namespace vorn
