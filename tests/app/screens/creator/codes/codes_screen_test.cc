// The codes page against the stand-in: the avatar rows, the limit that the
// field and the slider send, the search with its failure sheet, "New Code",
// "View", the reloads on return, and results that come after it was left.
#include "app/screens/creator/codes/codes_screen.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/scale.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/creator/codes/avatar_codes_screen.h"
#include "app/screens/creator/codes/creator_codes_fixture.h"
#include "app/screens/creator/codes/lookup_code_screen.h"
#include "support/input_events.h"

namespace vorn::test {
namespace {

class CodesScreenTest : public CreatorCodesTest {
 protected:
  // Opens the page and waits for its first load.
  CodesScreen* openPage() {
    CodesScreen* page = show(std::make_unique<CodesScreen>());
    waitForListings(listings().size() + 1);
    return page;
  }

  Gtk::Entry& limitField() { return entry("Limit"); }
  Gtk::Scale& slider() {
    auto* found = findByType<Gtk::Scale>(window());
    if (found == nullptr) throw std::runtime_error("no slider");
    return *found;
  }
  // Types into the search bar and submits.
  void searchFor(const std::string& text) {
    typeInto(entry("Code"), text);
    ASSERT_TRUE(activate(entry("Code")));
  }
  LookupCodeScreen* lookupPage() { return dynamic_cast<LookupCodeScreen*>(navigator().top()); }
};

TEST_F(CodesScreenTest, ListsTheAvatarsWithTheirCountsAndTheLimit) {
  openPage();
  EXPECT_EQ(lastLimit(), "limit=50");
  EXPECT_EQ(listings().back().headers.at("x-api-session"), User::instance().session);
  EXPECT_EQ(limitField().get_text(), "50");
  EXPECT_EQ(slider().get_value(), 50);
  for (const auto& [name, count] : std::vector<std::pair<std::string, std::string>>{
           {"Aurora Fox", "2"}, {"Pixel Moth", "2"}, {"Cinder Drake", "4"}}) {
    SCOPED_TRACE(name);
    engine::Card& card = cardShowing(name);
    EXPECT_NE(findByText(card, count), nullptr);
    EXPECT_TRUE(buttonOn(name, "New Code").is_sensitive());
    EXPECT_TRUE(buttonOn(name, "View").is_sensitive());
  }
  EXPECT_EQ(findByText(window(), "No avatars exist!"), nullptr);
  EXPECT_NE(findByAccessibleName(window(), "Refresh"), nullptr);
}

TEST_F(CodesScreenTest, ARefusedListingShowsNoAvatars) {
  injectFault("api", "GET", "/portal/codes", 500);
  openPage();
  EXPECT_NE(findByText(window(), "No avatars exist!"), nullptr);
  EXPECT_NE(findByText(window(), "Goto the avatar tab and create one"), nullptr);
  EXPECT_EQ(findEntry(window(), "Limit"), nullptr);
  EXPECT_EQ(findByText(window(), "Aurora Fox"), nullptr);

  // Once the service answers again, "Refresh" brings the avatars.
  standIn_.faults().clear();
  press("Refresh");
  waitForListings(2);
  EXPECT_TRUE(waitForText("Aurora Fox"));
  EXPECT_EQ(findByText(window(), "No avatars exist!"), nullptr);
}

TEST_F(CodesScreenTest, AFailedListingKeepsThePreviousOne) {
  struct Case {
    std::string name;
    int status;
    std::string body;
    bool drop;
  };
  const std::vector<Case> cases = {
      {"malformed", 200, R"([{"id":1}])", false},
      {"not a list", 200, R"({"id":1})", false},
      {"no answer", 0, "", true},
  };
  openPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    injectFault("api", "GET", "/portal/codes", c.status, c.body, c.drop);
    const std::size_t before = listings().size();
    press("Refresh");
    // (A dropped request may be sent again on a new connection.)
    ASSERT_TRUE(runUntil([&] { return listings().size() > before && !refresh().refreshing(); }));
    drainPending();
    EXPECT_TRUE(waitForText("Aurora Fox"));
    EXPECT_TRUE(waitForText("Cinder Drake"));
    EXPECT_EQ(findByText(window(), "No avatars exist!"), nullptr);
  }
}

TEST_F(CodesScreenTest, TypedLimitsAndWhatReachesTheService) {
  struct Case {
    std::string typed;
    std::string shown;                 // the field afterwards
    std::optional<std::string> query;  // the reload's, nothing when none
  };
  const std::vector<Case> cases = {
      {"12", "12", "limit=12"},     {"0", "0", "limit=1"},    {"-7", "-7", "limit=1"},    {"2.5", "2.5", "limit=3"},
      {"1.4", "1.4", "limit=1"},    {"5000", "∞", "limit=0"}, {"1000", "∞", "limit=0"},   {"999", "999", "limit=999"},
      {"abc", "abc", std::nullopt}, {"", "", std::nullopt},   {"7x", "7x", std::nullopt}, {" 8 ", " 8 ", "limit=8"},
  };
  openPage();
  std::string previous = lastLimit();
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    const std::size_t before = listings().size();
    typeInto(limitField(), c.typed);
    EXPECT_EQ(limitField().get_text(), c.shown);
    if (c.query) {
      waitForListings(before + 1);
      EXPECT_EQ(lastLimit(), *c.query);
      previous = *c.query;
    } else {
      // No reload started: the indicator is idle, and the next reload still
      // sends the limit from before.
      EXPECT_FALSE(refresh().refreshing());
      press("Refresh");
      waitForListings(before + 1);
      EXPECT_EQ(lastLimit(), previous);
    }
  }
}

TEST_F(CodesScreenTest, SliderMovesShowInTheFieldAndReloadOnRelease) {
  struct Case {
    std::string name;
    guint key;
    std::string shown;
    std::string query;
  };
  const std::vector<Case> cases = {
      {"to the end", GDK_KEY_End, "∞", "limit=0"},         {"to the start", GDK_KEY_Home, "1", "limit=1"},
      {"one step", GDK_KEY_Right, "2", "limit=2"},         {"back to the end", GDK_KEY_End, "∞", "limit=0"},
      {"one step back", GDK_KEY_Left, "999", "limit=999"},
  };
  openPage();
  settle(slider());
  slider().grab_focus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = listings().size();
    sendKey(window(), c.key);
    EXPECT_EQ(limitField().get_text(), c.shown);
    waitForListings(before + 1);
    EXPECT_EQ(lastLimit(), c.query);
  }
}

TEST_F(CodesScreenTest, ADragReloadsOnlyWhenLetGo) {
  openPage();
  settle(slider());
  const std::size_t before = listings().size();
  // The steps of a drag: the field follows, rounded; nothing is asked yet.
  for (double position : {300.4, 640.5}) slider().set_value(position);
  EXPECT_EQ(limitField().get_text(), "641");
  slider().set_value(999.7);
  EXPECT_EQ(limitField().get_text(), "∞");
  EXPECT_FALSE(refresh().refreshing());
  drainPending();
  EXPECT_EQ(listings().size(), before);

  // Letting go of the knob where it is: one reload, without a bound.
  int start = 0;
  int end = 0;
  slider().get_slider_range(start, end);
  sendClick(slider(), (start + end) / 2.0);
  waitForListings(before + 1);
  EXPECT_EQ(limitField().get_text(), "∞");
  EXPECT_EQ(lastLimit(), "limit=0");
}

TEST_F(CodesScreenTest, AWheelTurnReloadsAtOnce) {
  openPage();
  settle(slider());
  for (GdkScrollDirection direction : {GDK_SCROLL_UP, GDK_SCROLL_DOWN}) {
    const std::size_t before = listings().size();
    const double from = slider().get_value();
    sendScroll(slider(), direction);
    ASSERT_NE(slider().get_value(), from);
    // No release follows a wheel turn: the new limit is asked for at once.
    waitForListings(before + 1);
    EXPECT_EQ(lastLimit(), "limit=" + limitField().get_text());
  }
}

TEST_F(CodesScreenTest, SearchOpensTheCodeAndComingBackReloads) {
  openPage();
  typeInto(limitField(), "7");
  waitForListings(2);
  searchFor(kUsedCode);
  ASSERT_TRUE(runUntil([&] { return lookupPage() != nullptr; }));
  EXPECT_EQ(requestsTo("api", "GET", std::string("/portal/code/") + kUsedCode).size(), 1u);
  ASSERT_TRUE(waitForText("Id: 5"));
  EXPECT_NE(findByText(window(), "Avatar: Cinder Drake"), nullptr);
  EXPECT_NE(findByText(window(), "Created: 2024-04-20T18:00:00.000Z"), nullptr);
  EXPECT_EQ(entry("Code").get_text(), kUsedCode);
  EXPECT_EQ(entry("User").get_text(), kRedeemer);

  ASSERT_TRUE(navigator().maybePop());
  waitForListings(3);
  EXPECT_EQ(lastLimit(), "limit=7");
  // The search text stays as it was.
  EXPECT_EQ(entry("Code").get_text(), kUsedCode);
}

TEST_F(CodesScreenTest, ASearchThatFindsNothingSaysSoAndChangesNothing) {
  struct Case {
    std::string typed;
    std::string path;
    int faultStatus;
  };
  const std::vector<Case> cases = {
      {"NOPE-NOPE-NOPE", "/portal/code/NOPE-NOPE-NOPE", 0},
      {"a/b c", "/portal/code/a%2Fb%20c", 0},
      {"LUMN-FREE-0008", "/portal/code/LUMN-FREE-0008", 0},  // another creator's
      {kUsedCode, std::string("/portal/code/") + kUsedCode, 503},
  };
  openPage();
  cardShowing("Aurora Fox");
  const std::size_t depth = navigator().depth();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    standIn_.faults().clear();
    if (c.faultStatus != 0) injectFault("api", "GET", "/portal/code/*", c.faultStatus);
    searchFor(c.typed);
    ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 1; }));
    EXPECT_NE(findByText(window(), "Failed to obtain code information"), nullptr);
    EXPECT_EQ(requestsTo("api", "GET", c.path).size(), 1u);
    EXPECT_EQ(navigator().depth(), depth);
    EXPECT_NE(findByText(window(), "Aurora Fox", Visibility::all), nullptr);
    // It stays until dismissed.
    drainPending();
    EXPECT_EQ(navigator().openDialogs(), 1u);
    ASSERT_TRUE(navigator().maybePop());
    ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  }
  EXPECT_EQ(listings().size(), 1u);
}

TEST_F(CodesScreenTest, ALookedUpCodeWithoutItsAvatarNameShowsUnknown) {
  struct Case {
    std::string name;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"flat", R"({"id":41,"code":"FLAT-1","created":"c","used":false,"user":""})"},
      {"null name",
       R"({"code":{"id":41,"code":"FLAT-1","created":"c","used":false,"user":""},"avatar":{"name":null}})"},
  };
  openPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    injectFault("api", "GET", "/portal/code/*", 200, c.answer);
    searchFor("FLAT-1");
    ASSERT_TRUE(runUntil([&] { return lookupPage() != nullptr; }));
    ASSERT_TRUE(waitForText("Avatar: Unknown"));
    EXPECT_NE(findByText(window(), "Id: 41"), nullptr);
    ASSERT_TRUE(navigator().maybePop());
    ASSERT_TRUE(runUntil([&] { return lookupPage() == nullptr && !refresh().refreshing(); }));
  }
}

TEST_F(CodesScreenTest, NewCodeOpensTheNewCodeAndComingBackCountsIt) {
  openPage();
  const std::size_t before = standIn_.state().codes.size();
  ASSERT_TRUE(activate(buttonOn("Aurora Fox", "New Code")));
  ASSERT_TRUE(runUntil([&] { return lookupPage() != nullptr; }));
  ASSERT_EQ(standIn_.state().codes.size(), before + 1);
  const standin::CodeRecord made = standIn_.state().codes.back();
  EXPECT_EQ(made.avatarId, 101);
  const std::vector<standin::RecordedRequest> generated =
      requestsTo("api", "GET", "/generate/vk_demo_4f1c2e9a7b3d4c5e8f60718293a4b5c6/101");
  ASSERT_EQ(generated.size(), 1u);
  EXPECT_EQ(generated.front().headers.count("x-api-session"), 0u);
  EXPECT_EQ(requestsTo("api", "GET", "/portal/code/" + made.code).size(), 1u);
  ASSERT_TRUE(waitForText("Id: " + std::to_string(made.id)));
  EXPECT_EQ(entry("Code").get_text(), made.code);
  EXPECT_NE(findByText(window(), "Avatar: Aurora Fox"), nullptr);
  EXPECT_NE(findByText(window(), "Unused"), nullptr);
  // The list is reloaded only on return.
  EXPECT_EQ(listings().size(), 1u);

  ASSERT_TRUE(navigator().maybePop());
  waitForListings(2);
  EXPECT_NE(findByText(cardShowing("Aurora Fox"), "3"), nullptr);
}

TEST_F(CodesScreenTest, NewCodeThatFailsShowsNothing) {
  struct Case {
    std::string name;
    std::string method;
    std::string path;
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"refused", "GET", "/generate/*", 401, ""},
      {"no code", "GET", "/generate/*", 200, R"({"code":null})"},
      {"lookup refused", "GET", "/portal/code/*", 404, ""},
  };
  CodesScreen* page = openPage();
  const std::size_t depth = navigator().depth();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    injectFault("api", c.method, c.path, c.status, c.body);
    ASSERT_TRUE(activate(buttonOn("Pixel Moth", "New Code")));
    ASSERT_EQ(page->tasks().pending(), 1u);
    // The page's work ends there, with nothing to show.
    ASSERT_TRUE(runUntil([&] { return page->tasks().pending() == 0; }));
    EXPECT_EQ(standIn_.faults().faults().front().hits, 1);
    drainPending();
    EXPECT_EQ(navigator().depth(), depth);
    EXPECT_EQ(navigator().openDialogs(), 0u);
  }
}

TEST_F(CodesScreenTest, ViewOpensTheAvatarsCodesWithTheLimit) {
  struct Case {
    std::string typed;
    std::int64_t limit;
  };
  const std::vector<Case> cases = {{"5000", 1000}, {"2.5", 3}, {"50", 50}};
  openPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::size_t before = listings().size();
    typeInto(limitField(), c.typed);
    waitForListings(before + 1);
    ASSERT_TRUE(activate(buttonOn("Cinder Drake", "View")));
    AvatarCodes* page = nullptr;
    ASSERT_TRUE(runUntil([&] { return (page = dynamic_cast<AvatarCodes*>(navigator().top())) != nullptr; }));
    EXPECT_EQ(page->limit(), c.limit);
    EXPECT_EQ(page->avatar()->id, 103);
    waitForListings(before + 2);
    EXPECT_EQ(lastLimit(), "limit=" + std::to_string(c.limit));
    ASSERT_TRUE(waitForText("Cinder Drake's Codes"));
    // Back: the codes page reloads with its own limit (0 at "∞").
    ASSERT_TRUE(navigator().maybePop());
    waitForListings(before + 3);
    EXPECT_EQ(lastLimit(), c.limit == 1000 ? "limit=0" : "limit=" + std::to_string(c.limit));
  }
}

TEST_F(CodesScreenTest, ResultsAfterThePageWasLeftChangeNothing) {
  enum class Start { searchFound, searchNotFound, newCode, reload };
  struct Case {
    std::string name;
    std::string path;
    Start start;
  };
  const std::vector<Case> cases = {
      {"search found", "/portal/code/*", Start::searchFound},
      {"search not found", "/portal/code/*", Start::searchNotFound},
      {"new code", "/generate/*", Start::newCode},
      {"reload", "/portal/codes", Start::reload},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    newWindow();
    showBasePage();
    openPage();
    // Held back by the stand-in until the page has gone.
    standin::Fault hold;
    hold.service = "api";
    hold.method = "GET";
    hold.pathPattern = c.path;
    hold.delayMs = 200;
    standIn_.faults().add(hold);
    switch (c.start) {
      case Start::searchFound:
        searchFor(kUsedCode);
        break;
      case Start::searchNotFound:
        searchFor("NOPE");
        break;
      case Start::newCode:
        ASSERT_TRUE(activate(buttonOn("Aurora Fox", "New Code")));
        break;
      case Start::reload:
        press("Refresh");
        break;
    }
    ASSERT_TRUE(runUntil([&] { return standIn_.faults().faults().front().hits == 1; }));
    ASSERT_TRUE(navigator().maybePop());
    ASSERT_EQ(navigator().depth(), 1u);
    // A request of the same kind, held as long, comes back after the page's.
    if (c.start == Start::reload) {
      runToEnd(Code::getCodes(1));
    } else if (c.start == Start::newCode) {
      AvatarCodeList aurora;
      aurora.id = 101;
      runToEnd(aurora.generateNewCode());
    } else {
      runToEnd(Code::lookupCode(kUsedCode));
    }
    drainPending();
    EXPECT_EQ(navigator().depth(), 1u);
    EXPECT_EQ(navigator().openDialogs(), 0u);
  }
}

}  // namespace
}  // namespace vorn::test
