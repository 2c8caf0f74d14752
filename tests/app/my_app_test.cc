// Deep links and named routes of the root application object.
#include "app/my_app.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "app/screens/link_upload_screen.h"
#include "app/screens/main_screen.h"
#include "engine/platform/gtk/platform.h"
#include "support/console_lines.h"
#include "support/pump.h"
#include "support/test_environment.h"

namespace vorn {
namespace {

class MyAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    engine::Platform::instance().setDeepLinks(std::make_unique<engine::DeepLinkSource>());
    app_ = std::make_unique<MyApp>();
    window_.add(*app_);
    window_.show_all();
    test::drainPending();
  }
  void TearDown() override {
    if (app_ != nullptr) window_.remove();
    app_.reset();
    test::drainPending();
  }

  engine::Navigator& navigator() { return app_->navigator(); }

  // The quick-upload page on top, or nullptr.
  LinkUploadScreen* topUpload() { return dynamic_cast<LinkUploadScreen*>(navigator().top()); }

  bool topIsFullscreenDialog() {
    const auto place = engine::Navigator::placeOf(navigator().top()->widget());
    return place.has_value() && place->fullscreenDialog;
  }

  Gtk::Window window_;
  std::unique_ptr<MyApp> app_;
};

TEST_F(MyAppTest, StartsWithTheMainScreenOnTheRootNavigator) {
  EXPECT_EQ(engine::Navigator::root(), &navigator());
  ASSERT_EQ(navigator().depth(), 1u);
  EXPECT_NE(dynamic_cast<MainScreen*>(navigator().top()), nullptr);
}

struct UploadLink {
  std::string link;
  std::string code;
};

class UploadLinkTest : public MyAppTest, public ::testing::WithParamInterface<UploadLink> {};

TEST_P(UploadLinkTest, OpensTheQuickUploadOfExactlyThatCodeAsAFullScreenDialog) {
  MyApp::openAppLink(GetParam().link);
  ASSERT_EQ(navigator().depth(), 2u);
  ASSERT_NE(topUpload(), nullptr);
  EXPECT_EQ(topUpload()->code(), GetParam().code);
  EXPECT_TRUE(topIsFullscreenDialog());
  EXPECT_EQ(navigator().topName(), GetParam().link.substr(15));
}

INSTANTIATE_TEST_SUITE_P(Links, UploadLinkTest,
                         ::testing::Values(UploadLink{"vorn://uploader/upload/ABC", "ABC"},
                                           UploadLink{"vorn://uploader/upload/", ""},
                                           UploadLink{"vorn://uploader/upload/a b/c?d#e", "a b/c?d#e"},
                                           UploadLink{"vorn://uploader/upload/Кириллица", "Кириллица"},
                                           // Only the length of the prefix counts, not its text.
                                           UploadLink{"http://example./upload/XYZ", "XYZ"}));

TEST_F(MyAppTest, RootRouteLinkOpensAFurtherMainScreen) {
  MyApp::openAppLink("vorn://uploader/");
  ASSERT_EQ(navigator().depth(), 2u);
  EXPECT_NE(dynamic_cast<MainScreen*>(navigator().top()), nullptr);
}

class DroppedLinkTest : public MyAppTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DroppedLinkTest, OpensNothing) {
  MyApp::openAppLink(GetParam());
  EXPECT_EQ(navigator().depth(), 1u);
  EXPECT_NE(dynamic_cast<MainScreen*>(navigator().top()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Links, DroppedLinkTest,
                         ::testing::Values("vorn://uploader/upload",  // exactly "/upload"
                                           "vorn://uploader",         // nothing after the prefix
                                           "vorn://upload",           // shorter than the prefix
                                           "",                        //
                                           "vorn://uploader/codes/ABC", "vorn://uploader/uploa",
                                           "vorn://uploader//upload/ABC"));

TEST_F(MyAppTest, ASecondLinkOpensASecondPageOnTop) {
  MyApp::openAppLink("vorn://uploader/upload/FIRST");
  MyApp::openAppLink("vorn://uploader/upload/SECOND");
  ASSERT_EQ(navigator().depth(), 3u);
  ASSERT_NE(topUpload(), nullptr);
  EXPECT_EQ(topUpload()->code(), "SECOND");
}

TEST(RouteGeneratorTest, TableOfNames) {
  struct Case {
    std::string name;
    bool page;
    std::string code;
  };
  for (const Case& c : {Case{"/upload/ABC", true, "ABC"}, Case{"/upload/", true, ""}, Case{"/uploadXY", true, "Y"},
                        Case{"/upload", false, ""}, Case{"/uploa", false, ""}, Case{"", false, ""},
                        Case{"/settings", false, ""}, Case{"upload/ABC", false, ""}}) {
    engine::RouteOptions options;
    auto page = MyApp::generateRoute(c.name, options);
    EXPECT_EQ(page != nullptr, c.page) << c.name;
    if (page == nullptr) continue;
    auto* upload = dynamic_cast<LinkUploadScreen*>(page.get());
    ASSERT_NE(upload, nullptr) << c.name;
    EXPECT_EQ(upload->code(), c.code) << c.name;
    EXPECT_TRUE(options.fullscreenDialog) << c.name;
  }
}

TEST_F(MyAppTest, DeliveredLinkIsReportedAndOpened) {
  test::ConsoleLines console;
  engine::Platform::instance().deepLinks().deliver("vorn://uploader/upload/LINKED");
  const bool opened = test::runUntil([&] { return topUpload() != nullptr; });
  const std::string output = console.output();
  ASSERT_TRUE(opened);
  EXPECT_EQ(topUpload()->code(), "LINKED");
  EXPECT_EQ(output, "test: vorn://uploader/upload/LINKED\n");
}

TEST_F(MyAppTest, LinkDeliveredBeforeTheAppExistsOpensOnceItIsBuilt) {
  // A fresh source and app: the link waits in the source for the subscription.
  window_.remove();
  app_.reset();
  test::drainPending();
  engine::Platform::instance().setDeepLinks(std::make_unique<engine::DeepLinkSource>());
  engine::Platform::instance().deepLinks().deliver("vorn://uploader/upload/EARLY");

  test::ConsoleLines console;
  app_ = std::make_unique<MyApp>();
  window_.add(*app_);
  const bool opened = test::runUntil([&] { return topUpload() != nullptr; });
  const std::string output = console.output();
  ASSERT_TRUE(opened);
  EXPECT_EQ(navigator().depth(), 2u);
  EXPECT_EQ(topUpload()->code(), "EARLY");
  EXPECT_EQ(output, "test: vorn://uploader/upload/EARLY\n");
}

TEST_F(MyAppTest, AfterTheAppIsGoneLinksAreNotFollowed) {
  window_.remove();
  app_.reset();
  test::drainPending();
  EXPECT_EQ(engine::Navigator::root(), nullptr);
  test::ConsoleLines console;
  engine::Platform::instance().deepLinks().deliver("vorn://uploader/upload/LATE");
  MyApp::openAppLink("vorn://uploader/upload/LATE");
  test::drainPending();
  EXPECT_EQ(console.output(), "");
}

}  // namespace
}  // namespace vorn
