#include "app/plugin_registrant.h"

#include <exception>

#include "engine/diagnostics/console.h"
#include "engine/platform/gtk/platform.h"

namespace vorn {

std::vector<PluginRegistration> appPlugins() {
  using engine::Platform;
  // A service that the runner's native half has not put in place is created
  // here with its real implementation.
  return {
      {"deep links", [] { Platform::instance().deepLinks(); }},
      {"application version", [] { Platform::instance().appVersion(); }},
      {"standard directories", [] { Platform::instance().files(); }},
      {"URL opener", [] { Platform::instance().urlOpener(); }},
  };
}

void registerPlugins(const std::vector<PluginRegistration>& plugins) {
  for (const PluginRegistration& plugin : plugins) {
    try {
      plugin.registration();
    } catch (const std::exception& error) {
      engine::consoleLine(plugin.name + " failed to register: " + error.what());
    } catch (...) {
      engine::consoleLine(plugin.name + " failed to register: unknown error");
    }
  }
}

}  // namespace vorn
