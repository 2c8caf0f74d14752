#include "app/app_version.h"

#include <utility>

#include "engine/state/process_reset.h"

namespace vorn {
namespace {

std::string& holder() {
  static std::string value;
  [[maybe_unused]] static const bool registered = engine::onProcessReset([] { value.clear(); });
  return value;
}

}  // namespace

const std::string& appVersion() { return holder(); }

void setAppVersion(std::string version) { holder() = std::move(version); }

}  // namespace vorn
