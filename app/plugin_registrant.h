// The application-side halves of the platform plug-ins, registered before
// anything else of the app runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vorn {

struct PluginRegistration {
  std::string name;
  std::function<void()> registration;
};

// Deep links, application version, standard directories, URL opener: each
// makes sure its platform service is in place.
std::vector<PluginRegistration> appPlugins();

// Runs each registration in order. One that throws is reported on standard
// output as a line naming the plug-in and the error; the next still runs.
void registerPlugins(const std::vector<PluginRegistration>& plugins = appPlugins());

}  // namespace vorn
