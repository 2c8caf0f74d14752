// Fault soak of the publish: runs through the uploading page, each against a
// stand-in as before a first publish, most with a fault on one of the
// uploader service's or VRChat's requests. A run ends when the page closes
// (published) or shows its failure line with "Exit", which closes it.
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>
#include <vector>

#include "app/models/vrchat/publish_journal.h"
#include "app/reliability/fault_soak_fixture.h"
#include "app/screens/user/upload/publish_fixture.h"
#include "app/screens/user/upload/uploading_screen.h"

namespace vorn::test {
namespace {

constexpr const char* kWarning = "Do not close or hide the app or you risk loosing your upload";

class PublishFaultSoakTest : public FaultSoakTest {
 protected:
  void SetUp() override {
    FaultSoakTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    signInDemoBuyer();
    if (HasFatalFailure()) return;
    for (const SeedCode& seed : {kPcCode, kAndroidCode, kMultiCode}) codes_.push_back(redeemedCode(seed.code));
  }

  // The stand-in as before a first publish of `code`: the code unused, no
  // files, no published avatars (so its memory does not grow from run to
  // run); the uploading page's base page in a new window.
  void prepare(const std::string& code) {
    standin::StandInState& state = standIn_.state();
    state.codeByText(code)->used = false;
    state.codeByText(code)->uploads.clear();
    state.vrcFiles.clear();
    state.publishedAvatars.clear();
    state.uploadRuns.clear();
    // A run that stopped after the spending step left its journal: each
    // run starts from a code the service has not used.
    runToEnd(PublishJournals::remove(code));
    newWindow();
    show(std::make_unique<SoakBasePage>());
  }

  // The failure line the page shows: its one label that is neither the
  // title, the warning nor the button.
  std::string failureLine(const std::string& title) {
    for (Gtk::Label* label : findAllByType<Gtk::Label>(window())) {
      const std::string text = label->get_text();
      if (text.empty() || text == title || text == kWarning || text == "Exit") continue;
      return text;
    }
    return "";
  }

  const VrcCode& codeOf(int run) { return codes_[static_cast<std::size_t>(run) % codes_.size()]; }

  std::vector<VrcCode> codes_;
};

TEST_F(PublishFaultSoakTest, DISABLED_EveryRunEndsAndMemoryStaysFlat) {
  soak(
      "publish", {{"api", 12}, {"vrc", 24}}, [&](int run) { prepare(codeOf(run).code); },
      [&](int run) -> std::optional<std::string> {
        const VrcCode& code = codeOf(run);
        const std::string title = "Uploading " + code.avatar.name;
        navigator().push(std::make_unique<UploadingScreen>(code.avatar.name, code.avatar.id, code));
        if (!runUntil([&] { return navigator().depth() == 1 || findByText(window(), "Exit") != nullptr; })) {
          return std::nullopt;
        }
        if (navigator().depth() == 1) return "published";
        const std::string line = failureLine(title);
        EXPECT_FALSE(line.empty()) << "run " << run << " shows Exit without a failure line";
        press("Exit");
        EXPECT_TRUE(runUntil([&] { return navigator().depth() == 1; })) << "run " << run << ": Exit did not close";
        return "failed: " + line;
      },
      "published", 200);
}

}  // namespace
}  // namespace vorn::test
