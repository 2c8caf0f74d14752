// The program as the user starts it: one window, one instance per session,
// links forwarded to the running instance, a clear end when the session bus
// is unreachable. Each test has a D-Bus session of its own.
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "poll_until.h"
#include "private_session_bus.h"
#include "program_run.h"
#include "support/test_environment.h"
#include "watched_display.h"
#include "x_windows.h"

namespace vorn::test {
namespace {

std::string program() { return binaryPath("bin/vorn_uploader"); }

// The deep-link lines of a program's output, in order (other diagnostics,
// such as failed requests to absent services, are left out).
std::string linkLines(const std::string& output) {
  std::string lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    if (output.compare(start, 6, "test: ") == 0) lines += output.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return lines;
}

class RunnerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    ASSERT_FALSE(bus_.address().empty()) << "no private D-Bus session";
  }

  std::map<std::string, std::string> environment() const { return {{"DBUS_SESSION_BUS_ADDRESS", bus_.address()}}; }

  PrivateSessionBus bus_;
};

TEST_F(RunnerProcessTest, OpensOneWindowTitledVornUploaderAt1280By720) {
  ProgramRun run({program()}, environment());
  ASSERT_TRUE(run.started());

  const auto windows = waitForWindowsOf(run.pid());
  ASSERT_EQ(windows.size(), 1u) << run.errors();
  EXPECT_EQ(windowName(windows[0]), "Vorn Uploader");
  EXPECT_EQ(windowSize(windows[0]), std::make_pair(1280, 720));
}

// The window is drawn with cairo alone; the GL stack that GDK would load to
// choose its visuals stays out of the process, and the window keeps the
// class that the desktop file's program name gives it.
TEST_F(RunnerProcessTest, ShowsItsWindowWithoutLoadingOpenGl) {
  ProgramRun run({program()}, environment());
  const auto windows = waitForWindowsOf(run.pid());
  ASSERT_EQ(windows.size(), 1u) << run.errors();

  std::ifstream maps("/proc/" + std::to_string(run.pid()) + "/maps");
  std::stringstream mapped;
  mapped << maps.rdbuf();
  ASSERT_NE(mapped.str().find("libgtk-3"), std::string::npos) << "no mappings read";
  EXPECT_EQ(mapped.str().find("libGL"), std::string::npos);
  EXPECT_EQ(mapped.str().find("libEGL"), std::string::npos);
  EXPECT_EQ(windowClass(windows[0]), "\"vorn_uploader\", \"Vorn_uploader\"");
}

TEST_F(RunnerProcessTest, SecondStartHandsItsLinkToTheRunningInstanceAndEnds) {
  ProgramRun primary({program()}, environment());
  ASSERT_EQ(waitForWindowsOf(primary.pid()).size(), 1u) << primary.errors();

  ProgramRun second({program(), "vorn://uploader/upload/ABC"}, environment());
  EXPECT_EQ(second.waitForExit(), 0) << second.errors();

  EXPECT_TRUE(primary.waitForOutput("test: vorn://uploader/upload/ABC\n")) << primary.output();
  EXPECT_EQ(visibleWindowsOf(primary.pid()).size(), 1u) << primary.errors();
  EXPECT_EQ(linkLines(second.output()), "");
}

TEST_F(RunnerProcessTest, EveryForwardedLinkReachesTheRunningInstance) {
  ProgramRun primary({program()}, environment());
  ASSERT_EQ(waitForWindowsOf(primary.pid()).size(), 1u) << primary.errors();

  for (const std::string code : {"FIRST", "SECOND"}) {
    ProgramRun second({program(), "vorn://uploader/upload/" + code}, environment());
    EXPECT_EQ(second.waitForExit(), 0) << second.errors();
  }
  EXPECT_TRUE(primary.waitForOutput("test: vorn://uploader/upload/SECOND\n")) << primary.output();
  EXPECT_EQ(linkLines(primary.output()),
            "test: vorn://uploader/upload/FIRST\n"
            "test: vorn://uploader/upload/SECOND\n");
  EXPECT_EQ(visibleWindowsOf(primary.pid()).size(), 1u);
}

TEST_F(RunnerProcessTest, SecondStartWithoutArgumentsDeliversNoLink) {
  ProgramRun primary({program()}, environment());
  ASSERT_EQ(waitForWindowsOf(primary.pid()).size(), 1u) << primary.errors();

  ProgramRun second({program()}, environment());
  EXPECT_EQ(second.waitForExit(), 0) << second.errors();
  // A link sent afterwards is the first line: the bare start printed nothing.
  ProgramRun third({program(), "vorn://uploader/upload/AFTER"}, environment());
  EXPECT_EQ(third.waitForExit(), 0) << third.errors();
  EXPECT_TRUE(primary.waitForOutput("test: vorn://uploader/upload/AFTER\n"));
  EXPECT_EQ(linkLines(primary.output()), "test: vorn://uploader/upload/AFTER\n");
}

TEST_F(RunnerProcessTest, StartedWithALinkOpensThatLink) {
  ProgramRun run({program(), "vorn://uploader/upload/XYZ"}, environment());
  EXPECT_TRUE(run.waitForOutput("test: vorn://uploader/upload/XYZ\n")) << run.output() << run.errors();
  EXPECT_EQ(waitForWindowsOf(run.pid()).size(), 1u);
}

// The program and the engine libraries alone, without the app library: the
// window still opens, with a line saying why it is empty.
TEST_F(RunnerProcessTest, WithoutTheAppLibraryTheWindowOpensEmpty) {
  char* scratch = g_dir_make_tmp("vorn-noapp-XXXXXX", nullptr);
  ASSERT_NE(scratch, nullptr);
  const std::string root = scratch;
  g_free(scratch);
  g_mkdir_with_parents((root + "/bin").c_str(), 0700);
  g_mkdir_with_parents((root + "/lib").c_str(), 0700);
  for (const char* file : {"bin/vorn_uploader", "lib/libvorn_engine.so", "lib/libvorn_engine_core.so"}) {
    GFile* from = g_file_new_for_path(binaryPath(file).c_str());
    GFile* to = g_file_new_for_path((root + "/" + file).c_str());
    ASSERT_TRUE(g_file_copy(from, to, G_FILE_COPY_OVERWRITE, nullptr, nullptr, nullptr, nullptr)) << file;
    g_object_unref(from);
    g_object_unref(to);
  }
  g_chmod((root + "/bin/vorn_uploader").c_str(), 0700);
  {
    ProgramRun run({root + "/bin/vorn_uploader", "vorn://uploader/upload/ABC"}, environment());
    const auto windows = waitForWindowsOf(run.pid());
    ASSERT_EQ(windows.size(), 1u) << run.errors();
    EXPECT_EQ(windowName(windows[0]), "Vorn Uploader");
    EXPECT_TRUE(pollUntil([&] {
      return run.errors().find("Could not load the application library") != std::string::npos;
    })) << run.errors();
    EXPECT_NE(run.errors().find(root + "/bin/../lib/libvorn_app.so: not found"), std::string::npos) << run.errors();
    EXPECT_EQ(visibleWindowsOf(run.pid()).size(), 1u) << "the program ended";
  }
  for (const char* file :
       {"/bin/vorn_uploader", "/lib/libvorn_engine.so", "/lib/libvorn_engine_core.so", "/bin", "/lib", ""}) {
    g_remove((root + file).c_str());
  }
}

// Without a display GTK ends the program with status 1 and its own line,
// while the start-up preparation is still at work on its thread: the
// program ends as GTK ends it, it does not abort.
TEST_F(RunnerProcessTest, WithoutADisplayItEndsWithStatus1) {
  ProgramRun run({program()}, environment(), {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.waitForExit(), 1) << run.errors();
  EXPECT_NE(run.errors().find("cannot open display"), std::string::npos) << run.errors();
  EXPECT_EQ(run.errors().find("terminate called"), std::string::npos) << run.errors();
}

// The watch that the test below relies on sees a window that was mapped.
TEST(WatchedDisplayTest, CountsAWindowThatAProgramMaps) {
  WatchedDisplay display;
  ASSERT_TRUE(display.ready());
  EXPECT_EQ(display.mappedWindows(), 0);
  ProgramRun run({"/usr/bin/xmessage", "hello"}, {{"DISPLAY", display.name()}});
  ASSERT_TRUE(run.started());
  EXPECT_TRUE(pollUntil([&] { return display.mappedWindows() >= 1; })) << run.errors();
}

TEST(RunnerRegistrationTest, RefusedRegistrationEndsWithStatus1AndNoWindow) {
  VORN_REQUIRE_DISPLAY();
  PrivateSessionBus refusing(PrivateSessionBus::Names::refused);
  ASSERT_FALSE(refusing.address().empty());
  // A display of its own: a window shown for a moment before the program
  // ended is still counted there.
  WatchedDisplay display;
  ASSERT_TRUE(display.ready());
  ProgramRun run({program()}, {{"DBUS_SESSION_BUS_ADDRESS", refusing.address()}, {"DISPLAY", display.name()}});
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.waitForExit(), 1);
  EXPECT_NE(run.errors().find("Failed to register: "), std::string::npos) << run.errors();
  EXPECT_EQ(run.output(), "");
  EXPECT_EQ(display.mappedWindows(), 0);
}

}  // namespace
}  // namespace vorn::test
