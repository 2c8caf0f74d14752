#include "app/screens/discovery_screen.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/models/api/avatar.h"
#include "app/screens/main_screen.h"
#include "app/theme.h"
#include "app/widgets/avatar_discovery_card_widget.h"
#include "app/widgets/thumbnail_cache.h"
#include "app/widgets/widget_host_page.h"
#include "engine/theme/status_colors.h"
#include "engine/theme/theme_manager.h"
#include "engine/ui/layout.h"
#include "screen_test_fixture.h"

namespace vorn::test {
namespace {

// Counts what happens to the page after it was left.
struct PageTrace {
  // Counted from the page's creation, so a test notes the value once the page is gone and compares
  // it later.
  int redraws = 0;
  bool destroyed = false;
};

class TracedDiscoveryScreen : public DiscoveryScreen {
 public:
  // The trace is shared with the test because the page itself is destroyed when it is popped, and
  // the counts must still be readable then.
  explicit TracedDiscoveryScreen(std::shared_ptr<PageTrace> trace) : trace_(std::move(trace)) {}
  ~TracedDiscoveryScreen() override { trace_->destroyed = true; }
  void redraw() override {
    ++trace_->redraws;
    DiscoveryScreen::redraw();
  }

 private:
  std::shared_ptr<PageTrace> trace_;
};

class DiscoveryScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    ThumbnailCache::shared().clear();
  }

  DiscoveryScreen& open() {
    page_ = show(std::make_unique<DiscoveryScreen>());
    return *page_;
  }
  // Waits until the page has made its first listing's cards.
  void waitForListing(DiscoveryScreen& page, std::size_t count) {
    // The count alone is not enough: during a later refresh the old cards may still be there, so
    // the refresh must have ended too. A failure prints the count that was reached. The assertion
    // leaves only this helper, not the calling test.
    ASSERT_TRUE(runUntil([&] { return page.grid().count() == count && !page.refreshView().refreshing(); }))
        << page.grid().count();
  }
  std::vector<standin::RecordedRequest> discoverRequests() { return requestsTo("api", "GET", "/discover"); }

  // Reads the names in grid order. A cell that holds no card gives a placeholder, so a mismatch
  // shows up in the compared list instead of crashing.
  std::vector<std::string> cardNames(DiscoveryScreen& page) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < page.grid().count(); ++i) {
      auto* card = dynamic_cast<AvatarDiscoveryCard*>(page.grid().cellAt(i));
      names.push_back(card != nullptr ? card->name() : "<not built>");
    }
    return names;
  }
  AvatarDiscoveryCard* card(const std::string& name) {
    return dynamic_cast<AvatarDiscoveryCard*>(findByAccessibleName(window(), name));
  }
  // Searches hidden widgets as well, because the shuffle button is fetched before the options are
  // opened.
  Gtk::Widget& button(const std::string& name) {
    Gtk::Widget* found = findByAccessibleName(window(), name, Visibility::all);
    if (found == nullptr) throw std::runtime_error("no button " + name);
    return *found;
  }

  DiscoveryScreen* page_ = nullptr;
};

TEST_F(DiscoveryScreenTest, TheListingBecomesCardsInTheServicesOrder) {
  DiscoveryScreen& page = open();
  // It loads by itself right after the first frame, indicator shown.
  ASSERT_TRUE(runUntil([&] { return page.refreshView().refreshing() || page.grid().count() > 0; }));
  waitForListing(page, 6);
  EXPECT_EQ(cardNames(page), (std::vector<std::string>{"Aurora Fox", "Cinder Drake", "Lumen Cat", "Harbor Golem",
                                                       "Moss Sprite", "Nameless Wisp"}));
  EXPECT_FALSE(page.refreshView().indicatorShown());
  // One request in all: showing the page loads the listing once, and without shuffle the query is
  // empty.
  ASSERT_EQ(discoverRequests().size(), 1u);
  EXPECT_EQ(discoverRequests()[0].query, "");
  EXPECT_EQ(card("Aurora Fox")->avatarId(), 101);
  EXPECT_EQ(card("Moss Sprite")->avatarId(), 9001);
  // Cards sit in 300 × 300 cells, rows centred in the page's width beside
  // the options' lane.
  const int room = page.grid().get_allocated_width() - engine::kFloatingButtonLane;
  const int columns = page.grid().columns();
  // Whole cells only: a room of 1000 gives 1000 / 300 = 3 columns.
  EXPECT_EQ(columns, room / 300);
  Gtk::Widget* first = page.grid().cellAt(0);
  // GTK reports a width of 1 for a widget that has not been laid out yet, so the position is read
  // only after a real allocation.
  ASSERT_TRUE(runUntil([&] { return first->get_allocated_width() > 1; }));
  int x = 0;
  int y = 0;
  ASSERT_TRUE(page.grid().cellAt(0)->translate_coordinates(page.grid(), 0, 0, x, y));
  // With a room of 1000 and 3 columns, a row takes 900, so x is 100 / 2 + 4 = 54. The minimum
  // matters in a wide window: a room of 2200 has 7 columns but only 6 cards, which take 1800, so x
  // is 400 / 2 + 4 = 204.
  EXPECT_EQ(x, (room - std::min(columns, 6) * 300) / 2 + 4);
}

TEST_F(DiscoveryScreenTest, ATapOpensTheStorePageAndOnlyThere) {
  // Entries as the service may send them: extra keys, a null url, an empty
  // one, and one without the keys a card needs.
  injectFault(
      "api", "GET", "/discover", 200,
      R"([{"id":101,"name":"Aurora Fox","url":"https://store.example/aurora","creator":"x","platform":2,"tags":[]},)"
      R"({"id":102,"name":"Pixel Moth","url":null},)"
      R"({"id":103,"name":"Cinder Drake","url":""},)"
      R"({"name":"No Id","url":"https://store.example/none"}])");
  DiscoveryScreen& page = open();
  waitForListing(page, 3);
  EXPECT_EQ(page.avatars().size(), 4u);  // the listing as received
  // The entry without an id gets no card although the page keeps it in its listing. A null or
  // empty url does not cost an entry its card.
  EXPECT_EQ(cardNames(page), (std::vector<std::string>{"Aurora Fox", "Pixel Moth", "Cinder Drake"}));

  press("Aurora Fox");
  ASSERT_TRUE(runUntil([&] { return urlOpener_->opened().size() == 1; }));
  EXPECT_EQ(urlOpener_->opened()[0], "https://store.example/aurora");

  // By keyboard: the focused card opens on Enter.
  AvatarDiscoveryCard* first = card("Aurora Fox");
  first->grab_focus();
  // The window's focus widget: whether the window itself has the display's
  // focus depends on the other tests' windows on the same display.
  ASSERT_TRUE(first->is_focus());
  sendKey(window(), GDK_KEY_Return);
  ASSERT_TRUE(runUntil([&] { return urlOpener_->opened().size() == 2; }));
  EXPECT_EQ(urlOpener_->opened()[1], "https://store.example/aurora");

  for (const char* name : {"Pixel Moth", "Cinder Drake"}) {
    SCOPED_TRACE(name);
    AvatarDiscoveryCard* quiet = card(name);
    ASSERT_NE(quiet, nullptr);
    // A card without a url refuses activation. The click is tried as well, since it arrives by
    // another way than activation.
    EXPECT_FALSE(activate(*quiet));
    sendClick(*quiet);
    drainPending();
  }
  // Still the two openings from the first card, and the depth of 1 shows that no tap pushed a page
  // inside the app.
  EXPECT_EQ(urlOpener_->opened().size(), 2u);
  EXPECT_EQ(navigator().depth(), 1u);
}

TEST_F(DiscoveryScreenTest, ShuffleFlipsItsColourAtOnceAndOnlyTheNextRefreshAsksForIt) {
  DiscoveryScreen& page = open();
  waitForListing(page, 6);
  Gtk::Widget& shuffle = button("Toggle shuffle");
  // Reads the colour for the button's current state on each call, so the same helper serves before
  // and after a toggle.
  auto colourOf = [&] {
    Gdk::RGBA colour = shuffle.get_style_context()->get_color(shuffle.get_state_flags());
    return std::string(colour.to_string());
  };
  // The theme's readable tones of red and green.
  engine::ThemeManager::instance().start(GlobalTheme::seedColor, engine::BrightnessSource::Options{.usePortal = false});
  const engine::StatusColors status = engine::StatusColors::of(engine::ThemeManager::instance().theme());
  // Writes a packed colour the way Gdk::RGBA prints an opaque one, so that the two can be compared
  // as text: 0xFF112233 becomes "rgb(17,34,51)". The alpha byte is ignored.
  auto css = [](std::uint32_t argb) {
    return "rgb(" + std::to_string((argb >> 16) & 0xFF) + "," + std::to_string((argb >> 8) & 0xFF) + "," +
           std::to_string(argb & 0xFF) + ")";
  };
  const std::string red = css(status.danger);
  const std::string green = css(status.success);
  // If both tones were equal, the colour checks below would pass without the button changing.
  ASSERT_NE(red, green);
  EXPECT_FALSE(page.shuffle());
  EXPECT_EQ(colourOf(), red);

  press("Show options");
  press("Toggle shuffle");
  EXPECT_TRUE(page.shuffle());
  EXPECT_EQ(colourOf(), green);  // before any refresh
  drainPending();
  // Still only the first load: toggling by itself sends nothing, even after the pending work has
  // run.
  EXPECT_EQ(discoverRequests().size(), 1u);

  press("Refresh avatars");
  ASSERT_TRUE(runUntil([&] { return discoverRequests().size() == 2 && !page.refreshView().refreshing(); }));
  EXPECT_EQ(discoverRequests()[1].query, "random");
  EXPECT_EQ(page.grid().count(), 6u);

  press("Toggle shuffle");
  EXPECT_EQ(colourOf(), red);
  press("Refresh avatars");
  ASSERT_TRUE(runUntil([&] { return discoverRequests().size() == 3 && !page.refreshView().refreshing(); }));
  EXPECT_EQ(discoverRequests()[2].query, "");
  engine::ThemeManager::instance().stop();
}

TEST_F(DiscoveryScreenTest, RefreshIsOnlyOfferedOnceTheViewIsThereAndNeverRunsTwice) {
  auto fresh = std::make_unique<DiscoveryScreen>();
  // The button is looked up in the page's own widget, before any window shows it, to catch the
  // state of the first build. The pointer stays good after the move below, which hands over the
  // page without rebuilding it.
  Gtk::Widget* refresh = findByAccessibleName(fresh->widget(), "Refresh avatars", Visibility::all);
  ASSERT_NE(refresh, nullptr);
  EXPECT_FALSE(refresh->is_sensitive());  // the very first build
  DiscoveryScreen& page = *show(std::move(fresh));
  waitForListing(page, 6);
  EXPECT_TRUE(refresh->is_sensitive());

  // A slow listing: pressing again while it runs sends nothing more.
  standin::Fault slow;
  slow.service = "api";
  slow.pathPattern = "/discover";
  slow.delayMs = 200;
  // Added after the first listing has arrived, so the delay holds only the refresh open while the
  // further presses are made.
  standIn_.faults().add(slow);
  press("Show options");
  press("Refresh avatars");
  EXPECT_TRUE(page.refreshView().refreshing());
  press("Refresh avatars");
  press("Refresh avatars");
  ASSERT_TRUE(runUntil([&] { return !page.refreshView().refreshing(); }));
  // The first load and one refresh; the two presses made during the refresh added nothing.
  EXPECT_EQ(discoverRequests().size(), 2u);
}

TEST_F(DiscoveryScreenTest, RefusalsAndBrokenReplies) {
  struct Case {
    std::string name;
    int status;
    std::string body;
    bool drop;
    std::size_t cardsAfter;
  };
  // A refusal by status empties the grid, whereas a reply that cannot be used as a listing, or no
  // reply at all, leaves the earlier cards.
  const std::vector<Case> cases = {
      {"server error empties the page", 500, R"({"error":"down"})", false, 0},
      {"a body that is not an array keeps the cards", 200, R"({"avatars":[]})", false, 6},
      {"an array of non-objects keeps the cards", 200, "[1,2]", false, 6},
      {"a dropped connection keeps the cards", 0, "", true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's fault would otherwise also hit this page's first load, which must bring
    // the six cards the case starts from.
    standIn_.faults().clear();
    DiscoveryScreen& page = open();
    waitForListing(page, 6);
    injectFault("api", "GET", "/discover", c.status, c.body, c.drop);
    press("Show options");
    press("Refresh avatars");
    ASSERT_TRUE(runUntil([&] { return !page.refreshView().refreshing(); }));
    EXPECT_FALSE(page.refreshView().indicatorShown());
    EXPECT_EQ(page.grid().count(), c.cardsAfter);
    // Nothing is reported.
    EXPECT_EQ(navigator().openDialogs(), 0u);
    newWindow();
  }
}

TEST_F(DiscoveryScreenTest, APageLeftBeforeTheReplyNeitherCrashesNorRedraws) {
  show(std::make_unique<WidgetHostPage>());  // a page underneath to go back to
  standin::Fault slow;
  slow.service = "api";
  slow.pathPattern = "/discover";
  slow.delayMs = 150;
  // Enough for two requests: that of the abandoned page and the later one that is used to wait
  // past its answer.
  slow.remaining = 2;
  standIn_.faults().add(slow);

  auto trace = std::make_shared<PageTrace>();
  navigator().push(std::make_unique<TracedDiscoveryScreen>(trace));
  ASSERT_TRUE(runUntil([&] { return discoverRequests().size() == 1; }));
  ASSERT_TRUE(navigator().pop());
  // Waits for the destructor rather than relying on the pop alone, so the redraw count noted next
  // is that of a page already gone.
  ASSERT_TRUE(runUntil([&] { return trace->destroyed; }));
  const int redraws = trace->redraws;
  // A later request with the same delay is answered after the abandoned one.
  EXPECT_EQ(runToEnd(Avatar::discover(false)).size(), 6u);
  drainPending();
  EXPECT_EQ(trace->redraws, redraws);
}

TEST_F(DiscoveryScreenTest, TheMainScreensDiscoveryDestinationShowsThePage) {
  show(std::make_unique<MainScreen>());
  press("Discovery");
  ASSERT_TRUE(runUntil([&] { return findByAccessibleName(window(), "Aurora Fox") != nullptr; }));
  // The page's options are still closed here, so the button has to be searched for among the
  // hidden widgets too.
  EXPECT_NE(findByAccessibleName(window(), "Toggle shuffle", Visibility::all), nullptr);
}

}  // namespace
}  // namespace vorn::test
