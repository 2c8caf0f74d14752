#include "app/app_version.h"

#include <utility>

namespace vorn {
namespace {

std::string& holder() {
  static std::string value;
  return value;
}

}  // namespace

const std::string& appVersion() { return holder(); }

void setAppVersion(std::string version) { holder() = std::move(version); }

}  // namespace vorn
