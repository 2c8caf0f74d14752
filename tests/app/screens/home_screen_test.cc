#include "app/screens/home_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/main_screen.h"
#include "app/screens/screen_test_fixture.h"
#include "app/theme.h"
#include "engine/ui/card.h"
#include "engine/ui/navigation_rail.h"
#include "support/theme_scope.h"

namespace vorn::test {
namespace {

class HomeScreenTest : public ScreenTest {
 protected:
  // Opens the page and waits for its version check, which starts right
  // after the page's first frame, to end.
  HomeScreen* openChecked() {
    const std::size_t asked = requestsTo("api", "GET", "/version").size();
    HomeScreen* page = show(std::make_unique<HomeScreen>());
    EXPECT_TRUE(
        runUntil([&] { return requestsTo("api", "GET", "/version").size() > asked && page->tasks().pending() == 0; }));
    drainPending();
    return page;
  }

  // The notice's text, if the page shows one.
  std::optional<std::string> notice() {
    auto* card = findByType<engine::Card>(window());
    if (card == nullptr) return std::nullopt;
    auto* label = findByType<Gtk::Label>(*card);
    return label == nullptr ? "" : label->get_text();
  }
};

TEST_F(HomeScreenTest, TheNoticeShowsOnlyForAnotherVersion) {
  struct Case {
    std::string name;
    std::string announced;
    int faultStatus;
    bool drop;
    std::optional<std::string> notice;
  };
  // The running version is AccountTest::kAppVersion, "1.4.2".
  const std::vector<Case> cases = {
      {"equal", "1.4.2", 0, false, std::nullopt},
      {"older", "1.1.0", 0, false, "New version available: 1.1.0"},
      {"newer", "2.0.0", 0, false, "New version available: 2.0.0"},
      {"spelled differently", "v1.4.2", 0, false, "New version available: v1.4.2"},
      {"refused", "2.0.0", 500, false, std::nullopt},
      {"not found", "2.0.0", 404, false, std::nullopt},
      {"not the expected reply", "2.0.0", 200, false, std::nullopt},
      {"failed", "2.0.0", 0, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newWindow();
    setAppVersion("");
    standIn_.faults().clear();
    standIn_.state().announcedVersion = c.announced;
    if (c.faultStatus != 0 || c.drop) {
      injectFault("api", "GET", "/version", c.drop ? 500 : c.faultStatus, c.faultStatus == 200 ? "[1,2]" : "", c.drop);
    }
    openChecked();
    EXPECT_EQ(requestsTo("api", "GET", "/version").empty(), false);
    EXPECT_EQ(appVersion(), kAppVersion);
    EXPECT_EQ(notice(), c.notice);
    EXPECT_NE(findByText(window(), "Vorn Uploader"), nullptr);
    EXPECT_NE(findByText(window(), "Making uploading simple"), nullptr);
    EXPECT_NE(findByText(window(), "By using this app you agree to our "), nullptr);
  }
}

TEST_F(HomeScreenTest, TheNoticeOpensTheDownloadPage) {
  openChecked();
  ASSERT_EQ(notice(), "New version available: 1.1.0");
  auto* card = findByType<engine::Card>(window());
  EXPECT_EQ(accessibleName(*card), "New version available: 1.1.0");
  ASSERT_TRUE(activate(*card));
  ASSERT_TRUE(runUntil([&] { return urlOpener_->opened().size() == 1; }));
  EXPECT_EQ(urlOpener_->opened().front(), standIn_.siteBase() + "/download");
}

TEST_F(HomeScreenTest, TheTermsOpenTheTermsPage) {
  openChecked();
  press("Terms of Service");
  ASSERT_TRUE(runUntil([&] { return urlOpener_->opened().size() == 1; }));
  EXPECT_EQ(urlOpener_->opened().front(), standIn_.siteBase() + "/terms-and-conditions");
}

// The terms line as the program opens it, at a wide and a narrow window,
// started again and again: every frame, from the first, draws both parts
// within the room laid out for them. The service announces our own version,
// so no notice comes to lay the page out a second time.
TEST_F(HomeScreenTest, EveryFrameDrawsTheTermsLineWhole) {
  // The terms link takes no room around its words only in the app's theme.
  ThemeScope theme(GlobalTheme::seedColor);
  standIn_.state().announcedVersion = kAppVersion;
  struct Drawn {
    int frames = 0;
    std::vector<std::string> cut;  // "frame N: drawn W wide in W"
  };
  for (int width : {1280, 320}) {
    for (int start = 1; start <= 3; ++start) {
      SCOPED_TRACE("width " + std::to_string(width) + ", start " + std::to_string(start));
      newWindow();
      window().resize(width, 480);
      auto page = std::make_unique<HomeScreen>();
      std::vector<Drawn> drawn(2);
      std::vector<sigc::connection> watches;
      const std::vector<std::string> parts = {"By using this app you agree to our ", "Terms of Service"};
      for (Gtk::Label* label : findAllByType<Gtk::Label>(page->widget(), Visibility::all)) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
          if (label->get_text() != parts[i]) continue;
          watches.push_back(label->signal_draw().connect(
              [label, record = &drawn[i]](const Cairo::RefPtr<Cairo::Context>&) {
                int textWidth = 0;
                int textHeight = 0;
                label->get_layout()->get_pixel_size(textWidth, textHeight);
                ++record->frames;
                if (textWidth > label->get_allocated_width() || label->get_layout()->is_ellipsized()) {
                  record->cut.push_back("frame " + std::to_string(record->frames) + ": drawn " +
                                        std::to_string(textWidth) + " wide in " +
                                        std::to_string(label->get_allocated_width()));
                }
                return false;
              },
              false));
        }
      }
      ASSERT_EQ(watches.size(), 2u);
      HomeScreen* shown = show(std::move(page));
      ASSERT_TRUE(runUntil([&] {
        return drawn[0].frames > 0 && drawn[1].frames > 0 && !requestsTo("api", "GET", "/version").empty() &&
               shown->tasks().pending() == 0;
      }));
      drainPending();
      for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(drawn[i].cut, std::vector<std::string>{}) << parts[i];
      for (sigc::connection& watch : watches) watch.disconnect();
    }
  }
}

TEST_F(HomeScreenTest, TheTitleShrinksToFitANarrowPage) {
  HomeScreen* page = openChecked();
  Gtk::Widget* title = findByText(window(), "Vorn Uploader");
  ASSERT_NE(title, nullptr);
  settle(*title);
  window().resize(320, 400);
  ASSERT_TRUE(runUntil([&] { return page->widget().get_allocated_width() <= 320; }));
  drainPending();
  auto* label = dynamic_cast<Gtk::Label*>(title);
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->get_layout()->is_ellipsized());
  int width = 0;
  int height = 0;
  label->get_layout()->get_pixel_size(width, height);
  EXPECT_LE(width, page->widget().get_allocated_width());
}

// The check of a page that was left is dropped with it: a later answer
// changes nothing, and the page that replaced it runs its own check.
TEST_F(HomeScreenTest, AnAnswerAfterThePageWasLeftChangesNothing) {
  standIn_.faults().clear();
  standin::Fault slow;
  slow.service = "api";
  slow.method = "GET";
  slow.pathPattern = "/version";
  slow.delayMs = 200;
  standIn_.faults().add(slow);

  show(std::make_unique<MainScreen>());
  ASSERT_TRUE(runUntil([&] { return requestsTo("api", "GET", "/version").size() == 1; }));
  auto* rail = findByType<engine::NavigationRail>(window());
  ASSERT_NE(rail, nullptr);
  ASSERT_TRUE(activate(*rail->item(1)));  // Discovery: the home page is gone
  EXPECT_FALSE(notice().has_value());
  ASSERT_TRUE(activate(*rail->item(0)));  // Home again: a new page, a new check
  ASSERT_TRUE(runUntil([&] { return requestsTo("api", "GET", "/version").size() == 2; }));
  // The first answer was due before the second.
  ASSERT_TRUE(runUntil([&] { return notice().has_value(); }));
  drainPending();
  EXPECT_EQ(findAllByType<engine::Card>(window(), Visibility::all).size(), 1u);
  EXPECT_EQ(notice(), "New version available: 1.1.0");
}

}  // namespace
}  // namespace vorn::test
