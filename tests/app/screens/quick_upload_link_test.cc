// A link handed to the running program (as a second start of the program
// forwards it) opens the quick upload on top of the main screen, against
// the stand-in: while the start-up restore still runs, signed out, and
// through to the published avatar.
#include <gtest/gtest.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "app/my_app.h"
#include "app/screens/link_upload_screen.h"
#include "app/screens/main_screen.h"
#include "app/screens/user/upload/buyer_screen_fixture.h"
#include "app/screens/user/upload/uploading_screen.h"
#include "engine/platform/deep_link_source.h"

namespace vorn::test {
namespace {

class QuickUploadLinkTest : public BuyerScreenTest {
 protected:
  void SetUp() override {
    BuyerScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine::Platform::instance().setDeepLinks(std::make_unique<engine::DeepLinkSource>());
  }
  void TearDown() override {
    if (app_ != nullptr) {
      window_->remove();
      app_.reset();
    }
    BuyerScreenTest::TearDown();
  }

  // The running program: the application object in the test's window, in
  // place of the fixture's own navigator.
  void startProgram() {
    navigator_.reset();
    window_.reset();
    drainPending();
    window_ = std::make_unique<Gtk::Window>();
    window_->set_default_size(1280, 720);
    app_ = std::make_unique<MyApp>();
    window_->add(*app_);
    window_->show_all();
  }
  // What a second start of the program with this link hands over.
  void secondStart(const std::string& code) {
    engine::Platform::instance().deepLinks().deliver("vorn://uploader/upload/" + code);
  }

  engine::Navigator& appNavigator() { return app_->navigator(); }
  LinkUploadScreen* linkPage() { return dynamic_cast<LinkUploadScreen*>(appNavigator().top()); }
  bool spinnerShown() {
    for (Gtk::Spinner* spinner : findAllByType<Gtk::Spinner>(linkPage()->widget())) {
      if (spinner->is_visible()) return true;
    }
    return false;
  }

  std::unique_ptr<MyApp> app_;
};

TEST_F(QuickUploadLinkTest, BeforeTheRestoreEndsItWaitsThenPublishes) {
  signInBuyer();
  restart();  // the running program restores the stored cookie
  addCode("LINK-AURO-1", kAurora);
  standin::Fault held;
  held.service = "vrc";
  held.method = "GET";
  held.pathPattern = "/api/1/auth/user";
  held.hold = true;
  standIn_.faults().add(held);

  startProgram();
  secondStart("LINK-AURO-1");
  ASSERT_TRUE(runUntil([&] { return linkPage() != nullptr; }));
  EXPECT_EQ(linkPage()->code(), "LINK-AURO-1");
  ASSERT_FALSE(VrcUser::instance().loaded);
  EXPECT_TRUE(spinnerShown());
  EXPECT_EQ(findByText(window(), "You are about to redeem this code to"), nullptr);

  ASSERT_TRUE(runUntil([&] { return standIn_.heldRequests() == 1; }));
  standIn_.releaseHeld();
  ASSERT_TRUE(runUntil([&] { return VrcUser::instance().loaded; }));
  ASSERT_TRUE(waitForText(kBuyerDisplayName));
  EXPECT_FALSE(spinnerShown());
  ASSERT_TRUE(runUntil([&] { return linkPage()->linkedAvatarName().has_value(); }));
  drainPending();
  press("Redeem and upload");
  ASSERT_TRUE(runUntil([&] { return dynamic_cast<UploadingScreen*>(appNavigator().top()) != nullptr; }));
  ASSERT_TRUE(runUntil([&] { return appNavigator().depth() == 1; }));
  EXPECT_NE(dynamic_cast<MainScreen*>(appNavigator().top()), nullptr);
  EXPECT_TRUE(standIn_.state().codeByText("LINK-AURO-1")->used);
}

TEST_F(QuickUploadLinkTest, SignedOutTheProfilePageTakesThePlaceOfTheCode) {
  startProgram();
  ASSERT_TRUE(runUntil([&] { return VrcUser::instance().loaded; }));
  secondStart("LINK-AURO-1");
  ASSERT_TRUE(runUntil([&] { return linkPage() != nullptr; }));
  ASSERT_TRUE(waitForText("VrChat Login"));
  EXPECT_NE(findEntry(window(), "Username or email"), nullptr);
  EXPECT_EQ(findByText(window(), "Quick upload"), nullptr);
  EXPECT_EQ(findByText(window(), "Redeem and upload"), nullptr);
}

TEST_F(QuickUploadLinkTest, AUsedCodeCannotBeProcessed) {
  addCode("USED-AURO-1", kAurora, Holder::buyer, true);
  signInBuyer();
  restart();
  startProgram();
  ASSERT_TRUE(runUntil([&] { return VrcUser::instance().loaded; }));
  secondStart("USED-AURO-1");
  ASSERT_TRUE(runUntil([&] { return linkPage() != nullptr && linkPage()->linkedAvatarName().has_value(); }));
  ASSERT_TRUE(waitForText(kBuyerDisplayName));
  drainPending();
  press("Redeem and upload");
  ASSERT_TRUE(waitForText("Unable to process upload"));
  EXPECT_NE(linkPage(), nullptr);
}

}  // namespace
}  // namespace vorn::test
