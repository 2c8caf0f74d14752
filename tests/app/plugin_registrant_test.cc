// The guarded registration of the application-side plug-in halves.
#include "app/plugin_registrant.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/console_lines.h"

namespace vorn {
namespace {

TEST(PluginRegistrantTest, AppPluginsInOrder) {
  std::vector<std::string> names;
  for (const auto& plugin : appPlugins()) names.push_back(plugin.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"deep links", "application version", "standard directories", "URL opener"}));
}

TEST(PluginRegistrantTest, AFailureIsReportedAndTheNextStillRegisters) {
  std::vector<std::string> ran;
  test::ConsoleLines console;
  registerPlugins({
      {"first", [&] { ran.push_back("first"); }},
      {"broken", [&] { throw std::runtime_error("no service bus"); }},
      {"odd", [&] { throw 42; }},
      {"last", [&] { ran.push_back("last"); }},
  });
  EXPECT_EQ(console.output(),
            "broken failed to register: no service bus\n"
            "odd failed to register: unknown error\n");
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
}

}  // namespace
}  // namespace vorn
