// The guards every test program shares (tests/support/test_main.cc): GLib
// warnings fail their test unless declared, a busy loop fails the drain
// that meets it, a skip for a reason not allowed fails the program, and a
// hanging test is named and ends the program. The last two run this very
// program again, on tests that are disabled in a normal run.
#include <gio/gio.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/log_guard.h"
#include "support/pump.h"

namespace vorn::test {
namespace {

using namespace std::chrono_literals;

TEST(LogGuardTest, AnUndeclaredWarningFailsTheTestThatCausedIt) {
  EXPECT_NONFATAL_FAILURE(g_log("Vorn-Test", G_LOG_LEVEL_WARNING, "nobody expected this"),
                          "GLib warning from Vorn-Test: nobody expected this");
  EXPECT_NONFATAL_FAILURE(g_log("Vorn-Test", G_LOG_LEVEL_CRITICAL, "nor this"), "GLib critical from Vorn-Test");
}

TEST(LogGuardTest, ADeclaredWarningIsCountedInstead) {
  ExpectLog expected("Vorn-Test", "on purpose");
  g_log("Vorn-Test", G_LOG_LEVEL_WARNING, "a warning on purpose, number %d", 1);
  EXPECT_EQ(expected.seen(), 1);
  // Another domain is not covered by the declaration.
  EXPECT_NONFATAL_FAILURE(g_log("Vorn-Other", G_LOG_LEVEL_WARNING, "on purpose"), "Vorn-Other");
  // Messages below a warning never fail.
  g_log("Vorn-Test", G_LOG_LEVEL_MESSAGE, "just so you know");
}

TEST(DrainTest, ALoopThatStaysBusyFailsTheDrainNamingItsSources) {
  const guint busy = g_idle_add([](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  g_source_set_name_by_id(busy, "always ready");
  bool drained = true;
  EXPECT_NONFATAL_FAILURE(drained = drainPending(50ms), "always ready");
  EXPECT_FALSE(drained);
  g_source_remove(busy);
  EXPECT_TRUE(drainPending());
}

// Runs this program again on one test, disabled ones included.
struct ChildRun {
  int status = -1;
  std::string output;
};
ChildRun runChild(const std::string& filter, const std::vector<std::string>& environment = {}) {
  GSubprocessLauncher* launcher =
      g_subprocess_launcher_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_MERGE));
  for (const std::string& assignment : environment) {
    const auto equals = assignment.find('=');
    g_subprocess_launcher_setenv(launcher, assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(),
                                 TRUE);
  }
  for (const char* inherited : {"GTEST_FILTER", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"}) {
    g_subprocess_launcher_unsetenv(launcher, inherited);
  }
  const std::string filterArgument = "--gtest_filter=" + filter;
  GSubprocess* child = g_subprocess_launcher_spawn(launcher, nullptr, "/proc/self/exe", filterArgument.c_str(),
                                                   "--gtest_also_run_disabled_tests", nullptr);
  g_object_unref(launcher);
  ChildRun run;
  if (child == nullptr) return run;
  char* out = nullptr;
  g_subprocess_communicate_utf8(child, nullptr, nullptr, &out, nullptr, nullptr);
  run.output = out != nullptr ? out : "";
  g_free(out);
  if (g_subprocess_get_if_exited(child)) run.status = g_subprocess_get_exit_status(child);
  g_object_unref(child);
  return run;
}

TEST(DISABLED_HarnessSubject, SkipsForAnAllowedReason) { GTEST_SKIP() << "needs a display"; }
TEST(DISABLED_HarnessSubject, SkipsForAnyOtherReason) { GTEST_SKIP() << "the weather is bad"; }
TEST(DISABLED_HarnessSubject, Hangs) {
  for (;;) g_main_context_iteration(nullptr, TRUE);
}

TEST(SkipPolicyTest, OnlyAnAllowedReasonLetsAProgramPassWithASkip) {
  const ChildRun allowed = runChild("DISABLED_HarnessSubject.SkipsForAnAllowedReason");
  EXPECT_EQ(allowed.status, 0) << allowed.output;
  EXPECT_NE(allowed.output.find("skip allowed: DISABLED_HarnessSubject.SkipsForAnAllowedReason"), std::string::npos)
      << allowed.output;

  const ChildRun other = runChild("DISABLED_HarnessSubject.SkipsForAnyOtherReason");
  EXPECT_EQ(other.status, 1) << other.output;
  EXPECT_NE(other.output.find("skip NOT allowed (fails the program): "
                              "DISABLED_HarnessSubject.SkipsForAnyOtherReason: the weather is bad"),
            std::string::npos)
      << other.output;
}

TEST(WatchdogTest, AHangingTestIsNamedAndEndsTheProgram) {
  const ChildRun hung = runChild("DISABLED_HarnessSubject.Hangs", {"VORN_TEST_HANG_SECONDS=1"});
  EXPECT_EQ(hung.status, 3) << hung.output;
  EXPECT_NE(hung.output.find("[  HUNG    ] DISABLED_HarnessSubject.Hangs ran for more than 1 s"), std::string::npos)
      << hung.output;
}

}  // namespace
}  // namespace vorn::test
