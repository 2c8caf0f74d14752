#include "engine/platform/own_environment.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::engine {
namespace {

// Written only before the first thread starts, read afterwards.
std::vector<std::string>& ownNames() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

bool setOwnEnvironment(const char* name, const char* value) {
  const char* present = g_getenv(name);
  if (present != nullptr && std::string_view(present) != value) return false;
  g_setenv(name, value, TRUE);
  ownNames().emplace_back(name);
  return true;
}

void withoutOwnEnvironment(GSubprocessLauncher* launcher) {
  for (const std::string& name : ownNames()) g_subprocess_launcher_unsetenv(launcher, name.c_str());
}

void withoutOwnEnvironment(GAppLaunchContext* context) {
  for (const std::string& name : ownNames()) g_app_launch_context_unsetenv(context, name.c_str());
}

}  // namespace vorn::engine
