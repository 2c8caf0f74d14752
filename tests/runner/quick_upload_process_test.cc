// A link given to a second start of the real program opens the quick
// upload in the running instance: the program, built against the local
// stand-in services' default addresses, asks the uploader service for the
// code's avatar summary and reports the code and the answer's status on
// standard output. The stand-in runs as its own program on those ports.
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>

#include "poll_until.h"
#include "private_session_bus.h"
#include "program_run.h"
#include "support/test_environment.h"
#include "vorn/build_settings.h"
#include "x_windows.h"

namespace vorn::test {
namespace {

class QuickUploadProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    ASSERT_FALSE(bus_.address().empty()) << "no private D-Bus session";
    char* directory = g_dir_make_tmp("vorn-quick-XXXXXX", nullptr);
    ASSERT_NE(directory, nullptr);
    directory_ = directory;
    g_free(directory);
    logPath_ = directory_ + "/requests.jsonl";

    const std::string standInProgram = binaryPath("bin/vorn-standin");
    ASSERT_TRUE(g_file_test(standInProgram.c_str(), G_FILE_TEST_IS_EXECUTABLE))
        << standInProgram << " is missing: build the vorn-standin target";
    standIn_ = std::make_unique<ProgramRun>(
        std::vector<std::string>{
            standInProgram, "--api-port", std::to_string(build::kStandinApiPort), "--vrc-port",
            std::to_string(build::kStandinVrcPort), "--cdn-port", std::to_string(build::kStandinCdnPort), "--site-port",
            std::to_string(build::kStandinSitePort), "--control-port", "0", "--log-requests", logPath_},
        std::map<std::string, std::string>{});
    ASSERT_TRUE(standIn_->started());
    const bool ready = pollUntil([&] {
      return standIn_->output().find("\"ready\":true") != std::string::npos ||
             standIn_->errors().find("cannot listen") != std::string::npos;
    });
    ASSERT_TRUE(ready) << standIn_->errors();
    // Every test on these ports holds ctest's "session" lock; a program
    // outside the suite (scripts/run.sh, a stand-in left running) must not
    // turn this test into a silent skip.
    ASSERT_NE(standIn_->output().find("\"ready\":true"), std::string::npos)
        << "the stand-in's default ports are taken: " << standIn_->errors();
  }
  void TearDown() override {
    standIn_.reset();
    if (!directory_.empty()) {
      g_remove(logPath_.c_str());
      g_rmdir(directory_.c_str());
    }
  }

  std::map<std::string, std::string> environment() const { return {{"DBUS_SESSION_BUS_ADDRESS", bus_.address()}}; }
  std::string program() const { return binaryPath("bin/vorn_uploader"); }
  bool logged(const std::string& fragment) { return readFile(logPath_).find(fragment) != std::string::npos; }

  PrivateSessionBus bus_;
  std::unique_ptr<ProgramRun> standIn_;
  std::string directory_;
  std::string logPath_;
};

TEST_F(QuickUploadProcessTest, ASecondStartsLinkOpensTheQuickUploadOfItsCode) {
  ProgramRun primary({program()}, environment());
  ASSERT_EQ(waitForWindowsOf(primary.pid()).size(), 1u) << primary.errors();

  const struct {
    std::string code;
    std::string reported;
  } cases[] = {{"AURO-FREE-0001", "AURO-FREE-0001\n200\n"}, {"NO-SUCH-CODE", "NO-SUCH-CODE\n404\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ProgramRun second({program(), "vorn://uploader/upload/" + c.code}, environment());
    EXPECT_EQ(second.waitForExit(), 0) << second.errors();
    EXPECT_TRUE(primary.waitForOutput("test: vorn://uploader/upload/" + c.code + "\n")) << primary.output();
    EXPECT_TRUE(primary.waitForOutput("\n" + c.reported)) << primary.output();
    EXPECT_TRUE(logged("\"method\":\"GET\",\"path\":\"/link/avatar/" + c.code + "\"")) << readFile(logPath_);
  }
  EXPECT_EQ(visibleWindowsOf(primary.pid()).size(), 1u);
}

}  // namespace
}  // namespace vorn::test
