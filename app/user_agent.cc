#include "app/user_agent.h"

#include <exception>
#include <optional>

#include "app/app_version.h"
#include "app/constants.h"
#include "engine/platform/gtk/platform.h"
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
std::optional<std::string> versionFromSource() {
  engine::Task<std::string> version = engine::Platform::instance().appVersion().version();
  if (!version.done()) return std::nullopt;
  try {
    return version.result();
  } catch (const std::exception&) {
    return std::nullopt;  // no version to tell; the user agent goes without it
  }
}

std::string agentFor(const std::string& version) { return "VornUploader/" + version + " " + settings().contactEmail; }

}  // namespace

const std::string& userAgent() {
  if (!formed()) {
    if (appVersion().empty()) {
      if (std::optional<std::string> version = versionFromSource()) setAppVersion(*version);
    }
    formed() = agentFor(appVersion());
  }
  return *formed();
}

std::string userAgentFormedNow() {
  if (formed()) return *formed();
  return agentFor(appVersion().empty() ? versionFromSource().value_or("") : appVersion());
}

}  // namespace vorn
