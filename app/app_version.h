// appVersion: the running application's version as last recorded. The home
// page records it each time it starts; the VRChat user agent reads it once.
#pragma once

#include <string>

namespace vorn {

const std::string& appVersion();
void setAppVersion(std::string version);

}  // namespace vorn
