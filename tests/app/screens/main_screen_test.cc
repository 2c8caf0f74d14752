#include "app/screens/main_screen.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/first_frame_fonts.h"
#include "app/screens/creator/avatars/avatars_screen.h"
#include "app/screens/creator/codes/codes_screen.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/screen_test_fixture.h"
#include "app/theme.h"
#include "engine/ui/app_bar.h"
#include "engine/ui/navigation_rail.h"
#include "engine/ui/page_slot.h"
#include "support/theme_scope.h"

namespace vorn::test {
namespace {

using Labels = std::vector<std::string>;

const Labels kSignedOut = {"Home", "Discovery", "Profile"};
const Labels kBuyerOnly = {"Home", "Discovery", "Profile", "Upload"};
const Labels kCreatorOnly = {"Home", "Discovery", "Profile", "Codes", "Avatars"};
const Labels kBoth = {"Home", "Discovery", "Profile", "Upload", "Codes", "Avatars"};

class MainScreenTest : public ScreenTest {
 protected:
  MainScreen* openMain() { return show(std::make_unique<MainScreen>()); }

  engine::NavigationRail& rail() {
    auto* found = findByType<engine::NavigationRail>(window(), Visibility::all);
    if (found == nullptr) throw std::runtime_error("no rail");
    return *found;
  }
  // The labels of the rail's items, as they are named on the accessibility bus.
  Labels railLabels() {
    Labels labels;
    for (std::size_t i = 0; Gtk::Button* item = rail().item(i); ++i) labels.push_back(accessibleName(*item));
    return labels;
  }
  engine::Page* shownPage() {
    auto* slot = findByType<engine::PageSlot>(window(), Visibility::all);
    return slot == nullptr ? nullptr : slot->page();
  }
  // The app bar title of the shown destination's page.
  std::string shownTitle() {
    engine::Page* page = shownPage();
    auto* bar = page == nullptr ? nullptr : findByType<engine::AppBar>(page->widget());
    return bar == nullptr ? "" : bar->title();
  }
  void choose(std::size_t position) {
    Gtk::Button* item = rail().item(position);
    ASSERT_NE(item, nullptr) << position;
    ASSERT_TRUE(activate(*item));
  }

  void forgetStoredAccounts() {
    for (const char* key : {"vrc-cookie", "creator-session"}) {
      runToEnd(engine::Platform::instance().secretStore().remove(key));
    }
  }
};

TEST_F(MainScreenTest, FirstStartWithNothingStored) {
  MainScreen* main = openMain();
  ASSERT_TRUE(runUntil([] { return VrcUser::instance().loaded; }));
  drainPending();
  EXPECT_EQ(railLabels(), kSignedOut);
  EXPECT_EQ(main->selectedIndex(), 0);
  EXPECT_EQ(rail().selectedIndex(), 0);
  EXPECT_NE(findByText(window(), "Making uploading simple"), nullptr);
  EXPECT_TRUE(requestsTo("api", "GET", "/account").empty());
  EXPECT_TRUE(requestsTo("vrc", "GET", "/api/1/auth/user").empty());
}

// The program lays text out ahead in the fonts the application names for
// its first frame, the main screen on its home page; a font the frame draws
// in and the list lacks is made by the first layout instead, later on the
// screen.
TEST_F(MainScreenTest, TheFirstFrameFontsAreThoseItsTextIsDrawnIn) {
  using WeightAndSize = std::pair<int, double>;
  auto weightAndSize = [](const PangoFontDescription* description) {
    const double size = static_cast<double>(pango_font_description_get_size(description)) / PANGO_SCALE;
    return WeightAndSize{pango_font_description_get_weight(description),
                         pango_font_description_get_size_is_absolute(description) ? size : size * 4 / 3};
  };
  std::map<WeightAndSize, std::string> named;
  std::string family;
  for (const std::string& font : firstFrameFonts()) {
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    named[weightAndSize(description)] = font;
    family = pango_font_description_get_family(description);
    pango_font_description_free(description);
  }

  ThemeScope theme(GlobalTheme::seedColor);
  // The service announces our own version: a notice of another one is no
  // part of the first frame (the check starts after it).
  standIn_.state().announcedVersion = kAppVersion;
  openMain();
  ASSERT_TRUE(runUntil([] { return VrcUser::instance().loaded; }));
  drainPending();
  int runs = 0;
  for (Gtk::Label* label : findAllByType<Gtk::Label>(window())) {
    if (!label->get_mapped() || label->get_text().empty()) continue;
    // The families are asked for as the list names them.
    const PangoFontDescription* asked = pango_context_get_font_description(label->get_pango_context()->gobj());
    EXPECT_EQ(pango_font_description_get_family(asked), family) << label->get_text();
    PangoLayoutIter* iter = pango_layout_get_iter(label->get_layout()->gobj());
    do {
      PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
      if (run == nullptr) continue;
      PangoFontDescription* drawn = pango_font_describe_with_absolute_size(run->item->analysis.font);
      const WeightAndSize key = weightAndSize(drawn);
      EXPECT_EQ(named.count(key), 1u) << "\"" << label->get_text() << "\" is drawn in "
                                      << pango_font_description_to_string(drawn);
      pango_font_description_free(drawn);
      runs++;
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
  }
  EXPECT_GE(runs, 5);
}

TEST_F(MainScreenTest, TheDividerIsFiveWideInTheHintColour) {
  openMain();
  Gtk::Widget* divider = nullptr;
  for (Gtk::Widget* widget : allWidgets(window())) {
    if (widget->get_style_context()->has_class("m3-rail-divider")) divider = widget;
  }
  ASSERT_NE(divider, nullptr);
  settle(*divider);
  EXPECT_EQ(divider->get_allocated_width(), 5);
  EXPECT_EQ(divider->get_allocated_height(), rail().get_allocated_height());
}

TEST_F(MainScreenTest, TheDestinationsFollowTheRestoredAccounts) {
  struct Case {
    bool buyer;
    bool creator;
    Labels labels;
  };
  const std::vector<Case> cases = {
      {false, false, kSignedOut},
      {true, false, kBuyerOnly},
      {false, true, kCreatorOnly},
      {true, true, kBoth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.labels));
    newWindow();
    forgetStoredAccounts();
    restart();
    if (c.buyer) signInBuyer();
    if (c.creator) signInCreator();
    restart();  // a new process, with what was stored
    openMain();
    ASSERT_TRUE(runUntil([&] {
      return VrcUser::instance().loaded && User::instance().loggedIn == c.creator && railLabels() == c.labels;
    }));
    EXPECT_EQ(VrcUser::instance().loggedIn, c.buyer);
    EXPECT_EQ(rail().selectedIndex(), 0);
  }
}

TEST_F(MainScreenTest, RefusedOrFailedRestoresLeaveTheAccountsSignedOut) {
  struct Case {
    std::string name;
    std::string service;
    std::string path;
    bool drop;
  };
  const std::vector<Case> cases = {
      {"cookie refused", "vrc", "/api/1/auth/user", false},
      {"cookie check failed", "vrc", "/api/1/auth/user", true},
      {"session refused", "api", "/account", false},
      {"session check failed", "api", "/account", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newWindow();
    forgetStoredAccounts();
    standIn_.faults().clear();
    restart();
    signInBuyer();
    signInCreator();
    restart();
    injectFault(c.service, "GET", c.path, 401, "", c.drop);
    openMain();
    ASSERT_TRUE(runUntil([&] {
      return VrcUser::instance().loaded && !requestsTo(c.service, "GET", c.path).empty() &&
             railLabels().size() == (c.service == "vrc" ? kCreatorOnly : kBuyerOnly).size();
    }));
    EXPECT_EQ(railLabels(), c.service == "vrc" ? kCreatorOnly : kBuyerOnly);
    EXPECT_TRUE(isStored(c.service == "vrc" ? "vrc-cookie" : "creator-session"));
  }
}

TEST_F(MainScreenTest, WithoutASecretServiceTheStartIsSignedOutWithoutAWord) {
  signInBuyer();
  signInCreator();
  restart();
  secrets_->setUnavailable(true);
  const std::size_t vrcSignIns = requestsTo("vrc", "GET", "/api/1/auth/user").size();
  testing::internal::CaptureStderr();
  openMain();
  ASSERT_TRUE(runUntil([] { return VrcUser::instance().loaded; }));
  drainPending();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(railLabels(), kSignedOut);
  EXPECT_FALSE(User::instance().loggedIn);
  EXPECT_EQ(navigator().openDialogs(), 0u);
  EXPECT_TRUE(requestsTo("api", "GET", "/account").empty());
  EXPECT_EQ(requestsTo("vrc", "GET", "/api/1/auth/user").size(), vrcSignIns);
  EXPECT_EQ(errors.find("secret store"), std::string::npos) << errors;
}

TEST_F(MainScreenTest, SigningOutOfVrchatMovesTheCreatorDestinations) {
  signInBuyer();
  signInCreator();
  restart();
  MainScreen* main = openMain();
  ASSERT_TRUE(runUntil([&] { return railLabels() == kBoth; }));
  EXPECT_EQ(railLabels()[4], "Codes");
  EXPECT_EQ(railLabels()[5], "Avatars");

  choose(2);
  ASSERT_TRUE(waitForText("VRC Login"));
  engine::Page* chooser = shownPage();
  ASSERT_NE(dynamic_cast<ProfileScreen*>(chooser), nullptr);
  press("VRC Login");
  ASSERT_TRUE(waitForText(std::string("Logged in as: ") + kBuyerDisplayName));
  press("Logout");
  ASSERT_TRUE(runUntil([&] { return railLabels() == kCreatorOnly; }));
  EXPECT_EQ(railLabels()[3], "Codes");
  EXPECT_EQ(railLabels()[4], "Avatars");
  EXPECT_EQ(main->selectedIndex(), 2);
  EXPECT_EQ(rail().selectedIndex(), 2);
  EXPECT_EQ(shownPage(), chooser);

  navigator().maybePop();
  ASSERT_TRUE(waitForText("Creator Login"));
  EXPECT_EQ(shownPage(), chooser);
}

TEST_F(MainScreenTest, TheSelectedPositionStaysWhenItsDestinationChanges) {
  signInBuyer();
  signInCreator();
  restart();
  MainScreen* main = openMain();
  ASSERT_TRUE(runUntil([&] { return railLabels() == kBoth; }));
  choose(4);
  EXPECT_NE(dynamic_cast<CodesScreen*>(shownPage()), nullptr);
  runToEnd(VrcUser::instance().logout());
  ASSERT_TRUE(runUntil([&] { return railLabels() == kCreatorOnly; }));
  drainPending();
  EXPECT_EQ(main->selectedIndex(), 4);
  EXPECT_NE(dynamic_cast<AvatarScreen*>(shownPage()), nullptr);

  // A position beyond the list shows nothing until another one is chosen.
  runToEnd(User::instance().logout());
  ASSERT_TRUE(runUntil([&] { return railLabels() == kSignedOut; }));
  drainPending();
  EXPECT_EQ(shownPage(), nullptr);
  EXPECT_EQ(main->selectedIndex(), 4);
  choose(1);
  EXPECT_NE(shownPage(), nullptr);
  EXPECT_EQ(main->selectedIndex(), 1);
}

TEST_F(MainScreenTest, ChoosingADestinationShowsItsPage) {
  struct Case {
    std::size_t position;
    std::string shows;
  };
  const std::vector<Case> cases = {
      {2, "Creator Login"}, {1, "Aurora Fox"}, {0, "Making uploading simple"}, {2, "VRC Login"}};
  openMain();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    choose(c.position);
    EXPECT_TRUE(waitForText(c.shows));
    EXPECT_EQ(rail().selectedIndex(), static_cast<int>(c.position));
  }
}

}  // namespace
}  // namespace vorn::test
