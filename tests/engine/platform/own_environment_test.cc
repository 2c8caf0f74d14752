#include "engine/platform/own_environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/gio_processes.h"
#include "support/pump.h"

namespace vorn::engine {
namespace {

// Names of this test's own, so that what the program itself set (its
// theme) plays no part.
constexpr const char* kOwn = "VORN_TEST_OWN_SETTING";
constexpr const char* kUsers = "VORN_TEST_USERS_SETTING";

TEST(OwnEnvironmentTest, SetsAnAbsentVariableAndLeavesTheUsersValue) {
  g_unsetenv(kOwn);
  EXPECT_TRUE(setOwnEnvironment(kOwn, "ours"));
  EXPECT_STREQ(g_getenv(kOwn), "ours");
  // Inherited from a parent that is one of ours: still ours.
  EXPECT_TRUE(setOwnEnvironment(kOwn, "ours"));

  g_setenv(kUsers, "chosen by the user", TRUE);
  EXPECT_FALSE(setOwnEnvironment(kUsers, "ours"));
  EXPECT_STREQ(g_getenv(kUsers), "chosen by the user");
}

TEST(OwnEnvironmentTest, ProgramsWeStartDoNotInheritIt) {
  setOwnEnvironment(kOwn, "ours");
  g_setenv(kUsers, "passed on", TRUE);
  GioProcesses processes;
  // The shell's exit code tells what the child saw.
  const std::string script = std::string("test -z \"${") + kOwn + "+set}\" && test \"$" + kUsers + "\" = 'passed on'";
  EXPECT_EQ(test::runToEnd(processes.run("/bin/sh", {"-c", script}, "")), 0);
}

TEST(OwnEnvironmentTest, AppsWeLaunchDoNotInheritIt) {
  setOwnEnvironment(kOwn, "ours");
  g_setenv(kUsers, "passed on", TRUE);
  std::unique_ptr<GAppLaunchContext, decltype(&g_object_unref)> context(g_app_launch_context_new(), &g_object_unref);
  withoutOwnEnvironment(context.get());
  gchar** seen = g_app_launch_context_get_environment(context.get());
  EXPECT_EQ(g_environ_getenv(seen, kOwn), nullptr);
  EXPECT_STREQ(g_environ_getenv(seen, kUsers), "passed on");
  g_strfreev(seen);
}

}  // namespace
}  // namespace vorn::engine
