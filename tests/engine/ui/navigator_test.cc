/*
 * Drives a Navigator in a shown window through pushes, pops, keys and clicks, and checks what its
 * pages see. A popped page is unmounted at once but destroyed only in a later turn of the main
 * loop, so pages write into shared logs that outlive them. Many tests therefore look at the state
 * right after pop(), then pump the loop until the log counts the destruction. Several put a
 * coroutine's resumption, a timer or a click into the gap between those two moments, to show which
 * code of the left page still runs.
 */
#include "engine/ui/navigator.h"

#include <gdk/gdkkeysyms.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/operation.h"
#include "engine/async/sleep.h"
#include "engine/async/task.h"
#include "engine/ui/page_slot.h"
#include "support/gate.h"
#include "support/pump.h"
#include "support/widget_finder.h"
#include "test_page.h"
#include "ui_fixture.h"

namespace vorn::engine {
namespace {

using NavigatorTest = UiFixture;

// Home "/" and a generator that knows "/upload/<code>" (as a full-screen
// dialog) and "/plain".
void installRoutes(Navigator& navigator, std::vector<std::string>* generated = nullptr) {
  navigator.setHome([] { return std::make_unique<TestPage>("Home"); });
  navigator.setRouteGenerator([generated](const std::string& name, RouteOptions& options) -> std::unique_ptr<Page> {
    if (generated != nullptr) generated->push_back(name);
    // rfind() from position 0 is a prefix test. "/upload" has 7 characters, so it fails the size
    // check and ends as unknown, while "/upload/" has 8 and gives an empty code: substr(8) is
    // valid when the position equals the size.
    if (name.rfind("/upload", 0) == 0 && name.size() >= 8) {
      // The options are the generator's second result: they travel back to the navigator with the
      // page. This flag is what turns the app bar's leading button from "Back" into "Close".
      options.fullscreenDialog = true;
      return std::make_unique<TestPage>("Upload " + name.substr(8));
    }
    if (name == "/plain") return std::make_unique<TestPage>("Plain");
    // A null page means the name is unknown: pushNamed() then returns false and leaves the stack
    // as it was.
    return nullptr;
  });
}

TEST_F(NavigatorTest, HomeIsMountedOnceAndDrawn) {
  auto log = std::make_shared<PageLog>();
  navigator().setHome([log] { return std::make_unique<TestPage>("Home", log); });
  // Nothing pumps the loop in this test, so the home page must be built, mounted and drawn before
  // setHome() returns. The assertion stops the test before top() is used on an empty stack.
  ASSERT_EQ(navigator().depth(), 1u);
  EXPECT_EQ(log->initStates, 1);
  EXPECT_EQ(log->redraws, 1);
  EXPECT_TRUE(navigator().top()->mounted());
  EXPECT_EQ(navigator().top()->navigator(), &navigator());
  EXPECT_EQ(navigator().topName(), "/");
  EXPECT_NE(test::findByText(window(), "Home"), nullptr);
}

TEST_F(NavigatorTest, NamedRoutes) {
  struct Case {
    std::string name;
    bool pushed;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"/", true, "Home"},
      {"/upload/abc", true, "Upload abc"},
      {"/upload/", true, "Upload "},
      {"/plain", true, "Plain"},
      {"/upload", false, ""},
      {"/unknown", false, ""},
      {"", false, ""},
  };
  installRoutes(navigator());
  // Pages are not popped between cases. The four known names take the depth from 1 to 5, which is
  // why each case measures against the depth it found. The first case puts a second Home on top of
  // the one setHome() mounted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = navigator().depth();
    EXPECT_EQ(navigator().pushNamed(c.name), c.pushed);
    EXPECT_EQ(navigator().depth(), before + (c.pushed ? 1 : 0));
    if (c.pushed) {
      EXPECT_EQ(navigator().topName(), c.name);
      auto* page = dynamic_cast<TestPage*>(navigator().top());
      // The checked cast guards the label access below; a wrong page type ends the test instead of
      // reading a bad pointer.
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->label_.get_text(), c.shown);
    }
  }
}

TEST_F(NavigatorTest, WithoutGeneratorOnlyHomeIsKnown) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  EXPECT_FALSE(navigator().pushNamed("/upload/abc"));
  // "/" is answered by the home builder, which runs again and makes a second page, so the depth
  // ends at 2.
  EXPECT_TRUE(navigator().pushNamed("/"));
  EXPECT_EQ(navigator().depth(), 2u);
}

TEST_F(NavigatorTest, GeneratorWithoutOptionsIsAsked) {
  std::vector<std::string> asked;
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  // This generator takes the name alone, without RouteOptions: setRouteGenerator() has to accept
  // both forms of callable.
  navigator().setRouteGenerator([&asked](const std::string& name) -> std::unique_ptr<Page> {
    asked.push_back(name);
    return nullptr;
  });
  EXPECT_FALSE(navigator().pushNamed("/x"));
  EXPECT_TRUE(navigator().pushNamed("/"));
  // Only "/x" reaches the generator. "/" is missing from the list because the home builder answers
  // it first.
  EXPECT_EQ(asked, std::vector<std::string>{"/x"});
}

TEST_F(NavigatorTest, AppBarLeadingFollowsTheRoute) {
  installRoutes(navigator());
  struct Case {
    std::string route;
    std::string leading;  // accessible name of the leading button, "" for none
  };
  // The empty route stands for the home page that is already on top, so nothing is pushed for it.
  // As the first route it has nowhere to go back to and shows no leading button. The other two
  // stay stacked on it, which leaves a depth of 3 after the loop.
  const std::vector<Case> cases = {{"", ""}, {"/plain", "Back"}, {"/upload/abc", "Close"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    if (!c.route.empty()) {
      ASSERT_TRUE(navigator().pushNamed(c.route));
    }
    auto* page = dynamic_cast<TestPage*>(navigator().top());
    // The button's visibility is read only once the bar is mapped, that is, really on screen
    // within the window.
    ASSERT_TRUE(test::runUntil([&] { return page->appBar_.get_mapped(); }));
    Gtk::Button& leading = page->appBar_.leadingButton();
    EXPECT_EQ(leading.get_visible(), !c.leading.empty());
    if (!c.leading.empty()) {
      EXPECT_EQ(test::accessibleName(leading), c.leading);
      EXPECT_EQ(leading.get_tooltip_text(), c.leading);
    }
  }
  // The leading button goes back.
  test::activate(dynamic_cast<TestPage*>(navigator().top())->appBar_.leadingButton());
  // The press left the upload dialog, taking the depth from 3 to 2.
  EXPECT_EQ(navigator().depth(), 2u);
}

TEST_F(NavigatorTest, PoppedPageIsHiddenAtOnceAndDestroyedLater) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto log = std::make_shared<PageLog>();
  // push() hands the page's ownership to the navigator and returns a plain pointer. The pointer
  // stays good after the pop only until the loop runs again, so the mounted() check below has to
  // come before any pumping.
  Page* page = navigator().push(std::make_unique<TestPage>("Second", log));
  ASSERT_NE(test::findByText(window(), "Second"), nullptr);
  EXPECT_EQ(test::findByText(window(), "Home"), nullptr);  // covered

  ASSERT_TRUE(navigator().pop());
  EXPECT_FALSE(page->mounted());
  EXPECT_EQ(navigator().depth(), 1u);
  EXPECT_EQ(test::findByText(window(), "Second"), nullptr);
  EXPECT_NE(test::findByText(window(), "Home"), nullptr);
  // The page is already hidden and unmounted but still exists, because no turn of the loop has
  // passed since pop(). The wait that follows gives the navigator that turn.
  EXPECT_EQ(log->destroyed, 0);
  ASSERT_TRUE(test::runUntil([&] { return log->destroyed == 1; }));
  // One page, one dispose(): unmounting and destroying must not each call it.
  EXPECT_EQ(log->disposes, 1);
}

TEST_F(NavigatorTest, TheFirstRouteIsNeverPopped) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  EXPECT_FALSE(navigator().pop());
  // Both ways of going back report false at depth 1, though the home page itself would allow a
  // pop.
  EXPECT_FALSE(navigator().maybePop());
  EXPECT_EQ(navigator().depth(), 1u);
}

// Sends each key to a page that allows or refuses to be left, then tries maybePop() and pop() on
// what remains, so that every case starts again from the home page alone.
TEST_F(NavigatorTest, BackKeysRespectCanPop) {
  struct Case {
    const char* what;
    guint keyval;
    GdkModifierType modifiers;
    bool allowPop;
    bool popped;
  };
  const std::vector<Case> cases = {
      {"Escape", GDK_KEY_Escape, GdkModifierType(0), true, true},
      {"Alt+Left", GDK_KEY_Left, GDK_MOD1_MASK, true, true},
      {"Escape refused", GDK_KEY_Escape, GdkModifierType(0), false, false},
      {"Alt+Left refused", GDK_KEY_Left, GDK_MOD1_MASK, false, false},
      {"Left alone", GDK_KEY_Left, GdkModifierType(0), true, false},
      {"Ctrl+Escape", GDK_KEY_Escape, GDK_CONTROL_MASK, true, false},
  };
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int popped = 0;
    auto page = std::make_unique<TestPage>("Second");
    // TestPage::canPop() returns this flag; keys and maybePop() ask it.
    page->allowPop = c.allowPop;
    RouteOptions options;
    // The callback holds a reference to this round's counter. The page is popped before the round
    // ends, so the callback never outlives the counter.
    options.onPopped = [&popped] { ++popped; };
    navigator().push(std::move(page), std::move(options));
    test::sendKey(window(), c.keyval, c.modifiers);
    EXPECT_EQ(navigator().depth(), c.popped ? 1u : 2u);
    EXPECT_EQ(popped, c.popped ? 1 : 0);
    // True only for a page that is still there and may be left. After "Escape" only the home page
    // remains, so the answer is false; after "Escape refused" the page says no; after "Left alone"
    // the key did nothing and maybePop() itself removes the page.
    EXPECT_EQ(navigator().maybePop(), c.allowPop && !c.popped);
    if (navigator().depth() == 2) navigator().pop();  // pop() overrides a refusal
    EXPECT_EQ(navigator().depth(), 1u);
    // Whichever of the key, maybePop() or pop() removed the page, its callback has run exactly
    // once.
    EXPECT_EQ(popped, 1);
  }
}

TEST_F(NavigatorTest, OnPoppedRunsAfterThePageBeneathIsBack) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  std::vector<std::string> seen;
  RouteOptions options;
  // The callback looks at the navigator from inside the pop. It must find the route beneath on top
  // and its label visible, which gives "/ shown"; run too early it would record the popped route
  // or " hidden".
  options.onPopped = [&] {
    seen.push_back(navigator().topName() + (test::findByText(window(), "Home") != nullptr ? " shown" : " hidden"));
  };
  navigator().push(std::make_unique<TestPage>("Second"), std::move(options));
  EXPECT_TRUE(seen.empty());
  navigator().pop();
  EXPECT_EQ(seen, std::vector<std::string>{"/ shown"});
}

TEST_F(NavigatorTest, APageIsToldWhenItIsOnTopAgain) {
  auto home = std::make_shared<PageLog>();
  auto second = std::make_shared<PageLog>();
  navigator().setHome([home] { return std::make_unique<TestPage>("Home", home); });
  navigator().push(std::make_unique<TestPage>("Second", second));
  navigator().push(std::make_unique<TestPage>("Third"));
  // Being covered by "Third" is not reported; the count moves only when a page comes back to the
  // top.
  EXPECT_EQ(second->uncovered, 0);
  navigator().pop();
  EXPECT_EQ(second->uncovered, 1);
  // Only the page directly beneath the popped one is told; the home page is still covered by
  // "Second".
  EXPECT_EQ(home->uncovered, 0);

  // A page pushed while the one above goes keeps the one beneath covered.
  RouteOptions options;
  // This callback pushes while the pop is still under way, so "Second" has a new page above it
  // before it could be told that it is on top.
  options.onPopped = [&] { navigator().push(std::make_unique<TestPage>("Fourth")); };
  navigator().push(std::make_unique<TestPage>("Third"), std::move(options));
  navigator().pop();
  // The count stays at 1 from the first pop. The stack is now Home, Second, Fourth, hence the
  // depth of 3.
  EXPECT_EQ(second->uncovered, 1);
  EXPECT_EQ(navigator().depth(), 3u);
}

// A page with a task that waits on a gate, or on a timer.
class WaitingPage : public TestPage {
 public:
  using TestPage::TestPage;
  // The gate is held by reference for as long as the coroutine is suspended, so it must outlive
  // the wait. With popItself set, the task removes the page that owns it and then still writes to
  // a member, which works only because destruction is put off.
  Task<void> waitGate(test::Gate<int>& gate, bool popItself) {
    int value = co_await gate;
    resumedWith = value;
    if (popItself) navigator()->pop();
    // Still inside the task after the pop: the page must be alive.
    afterPop = true;
  }
  // The flag is passed by value, so the coroutine keeps its own share and the test can read the
  // flag after the page is gone.
  Task<void> waitTimer(std::shared_ptr<bool> resumed) {
    co_await sleepFor(std::chrono::milliseconds(0));
    *resumed = true;
  }
  int resumedWith = 0;
  bool afterPop = false;
};

TEST_F(NavigatorTest, PoppedPagesTaskNeverResumes) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  test::Gate<int> gate;
  auto log = std::make_shared<PageLog>();
  // push() returns the base type; the cast is right because the page was made as a WaitingPage in
  // the same expression.
  auto* page = static_cast<WaitingPage*>(navigator().push(std::make_unique<WaitingPage>("Second", log)));
  // The task runs up to its co_await inside spawn(): the gate has a waiter on the next line
  // without any pumping.
  page->tasks().spawn(page->waitGate(gate, false));
  ASSERT_TRUE(gate.waiting());
  navigator().pop();
  ASSERT_TRUE(test::runUntil([&] { return log->destroyed == 1; }));
  // Destroying the page destroys its suspended task, which the gate counts as a waiter that left
  // without a value.
  EXPECT_EQ(gate.abandoned(), 1);
  EXPECT_FALSE(gate.waiting());
}

TEST_F(NavigatorTest, TimerDueAtThePopDoesNotReachThePage) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto log = std::make_shared<PageLog>();
  auto* page = static_cast<WaitingPage*>(navigator().push(std::make_unique<WaitingPage>("Second", log)));
  auto resumed = std::make_shared<bool>(false);
  page->tasks().spawn(page->waitTimer(resumed));
  bool timerSeen = false;
  // A timer of the test armed after the page's: it fires after it would have.
  auto later = [](bool& seen) -> Task<void> {
    co_await sleepFor(std::chrono::milliseconds(0));
    seen = true;
  };
  // The probe is neither spawned nor awaited, so its body has to start on the call itself, which
  // arms its timer right behind the page's. Keeping the Task in a variable keeps the coroutine
  // alive until its timer fires.
  Task<void> probe = later(timerSeen);
  navigator().pop();
  // The page is destroyed before its due timer is dispatched.
  ASSERT_TRUE(test::runUntil([&] { return timerSeen; }));
  // Checked with no further waiting: when the probe's timer is seen, the page must already be
  // gone, along with its own timer that was due before.
  EXPECT_EQ(log->destroyed, 1);
  EXPECT_FALSE(*resumed);
}

// A page that reads something of its own, or waits on the application's
// work. What its code did after the wait is kept outside the page, which may
// be gone when the test looks.
struct ReadLog {
  bool readFinished = false;
  int shown = 0;
};

class ReadingPage : public TestPage {
 public:
  ReadingPage(const std::string& text, std::shared_ptr<PageLog> log, std::shared_ptr<ReadLog> reads)
      : TestPage(text, std::move(log)), reads_(std::move(reads)) {}
  // The inner of two nested coroutines. It marks readFinished when it resumes, while shown is set
  // by the caller that awaits it, so a test can tell how far a reply got.
  Task<int> read(test::Gate<int>& gate) {
    const int value = co_await gate;
    reads_->readFinished = true;
    co_return value;
  }
  Task<void> showRead(test::Gate<int>& gate) { reads_->shown = co_await read(gate); }
  // The operation is taken by value and moved into the await, so the task owns what it waits for.
  Task<void> showOutcome(Operation<void> work) {
    co_await std::move(work);
    reads_->shown = 1;
  }

 private:
  std::shared_ptr<ReadLog> reads_;
};

// The click is dispatched first and leaves the page; the operation's
// resumption was already due in that same turn of the loop.
TEST_F(NavigatorTest, AClickAndTheEndOfAnOperationInOneTurnRunNothingOfTheLeftPage) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto log = std::make_shared<PageLog>();
  auto reads = std::make_shared<ReadLog>();
  auto* page = static_cast<ReadingPage*>(navigator().push(std::make_unique<ReadingPage>("Second", log, reads)));
  page->button_.signal_clicked().connect([page] { page->navigator()->pop(); });
  // Gives the operation to wait on together with the function that ends it, so the test picks the
  // moment it completes.
  auto [work, finish] = signalledOperation();
  page->tasks().spawn(page->showOutcome(std::move(work)));
  // The click, as an event at the loop's default priority, due first.
  struct Click {
    // Lives on the test's stack and is reached through the source's data pointer. Only the click
    // pops the page, so waiting for the page's destruction also ensures the callback has run
    // before this goes out of scope.
    ReadingPage* page;
    bool done = false;
  } click{page};
  // GLib dispatches by priority, and plain idle sources rank below G_PRIORITY_DEFAULT. Adding the
  // click at the default priority, and before finish() is called, puts it ahead of the resumption.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* click = static_cast<Click*>(data);
        // Set before the click, whose handler leaves the page.
        click->done = true;
        click->page->button_.clicked();
        return G_SOURCE_REMOVE;
      },
      &click, nullptr);
  finish();
  ASSERT_TRUE(test::runUntil([&] { return log->destroyed == 1; }));
  EXPECT_TRUE(click.done);
  EXPECT_EQ(navigator().depth(), 1u);
  // The operation did end, but its waiter belonged to a page that had been left, so the line after
  // the await never ran.
  EXPECT_EQ(reads->shown, 0);
}

TEST_F(NavigatorTest, AReadWhosePageIsLeftWhileItWaitsNeverGoesOn) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto log = std::make_shared<PageLog>();
  auto reads = std::make_shared<ReadLog>();
  auto* page = static_cast<ReadingPage*>(navigator().push(std::make_unique<ReadingPage>("Second", log, reads)));
  test::Gate<int> gate;
  page->tasks().spawn(page->showRead(gate));
  ASSERT_TRUE(gate.waiting());
  navigator().pop();
  // The reply comes in the same turn, before the page is destroyed.
  gate.open(5);
  // The page still exists here, and opening a gate resumes a live waiter at once, as the test
  // where a page pops itself shows. Zeros here mean that the pop alone stops both the inner read
  // and its caller, without waiting for destruction.
  EXPECT_FALSE(reads->readFinished);
  EXPECT_EQ(reads->shown, 0);
  ASSERT_TRUE(test::runUntil([&] { return log->destroyed == 1; }));
  EXPECT_EQ(gate.abandoned(), 1);
}

// A page that shows another inside it, as the main screen does.
class HostPage : public TestPage {
 public:
  // The slot is given its host page, which ties the inner page to the host's life. As a member of
  // the derived class it is built after box_, which it is packed into, and destroyed before it.
  explicit HostPage(std::shared_ptr<PageLog> log) : TestPage("Host", std::move(log)), slot_(*this) {
    box_.pack_start(slot_);
    slot_.show();
  }
  PageSlot slot_;
};

TEST_F(NavigatorTest, APageShownInsideAnotherIsLeftWithIt) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto hostLog = std::make_shared<PageLog>();
  auto innerLog = std::make_shared<PageLog>();
  auto reads = std::make_shared<ReadLog>();
  auto* host = static_cast<HostPage*>(navigator().push(std::make_unique<HostPage>(hostLog)));
  host->slot_.setPage(std::make_unique<ReadingPage>("Inner", innerLog, reads));
  auto* inner = static_cast<ReadingPage*>(host->slot_.page());
  test::Gate<int> gate;
  inner->tasks().spawn(inner->showRead(gate));
  navigator().pop();
  // Unmounting reaches the inner page within the same pop(), before the loop runs.
  EXPECT_FALSE(inner->mounted());
  gate.open(5);
  EXPECT_EQ(reads->shown, 0);
  ASSERT_TRUE(test::runUntil([&] { return hostLog->destroyed == 1; }));
  // No second wait is needed: the host's count rises in ~TestPage(), which runs after slot_ has
  // been destroyed.
  EXPECT_EQ(innerLog->destroyed, 1);
  EXPECT_EQ(gate.abandoned(), 1);
}

TEST_F(NavigatorTest, PagePopsItselfFromItsOwnTask) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  test::Gate<int> gate;
  auto log = std::make_shared<PageLog>();
  auto* page = static_cast<WaitingPage*>(navigator().push(std::make_unique<WaitingPage>("Second", log)));
  // With popItself true the task pops its own page once the gate opens. open(7) resumes it
  // directly, so the members can be checked with no pumping between.
  page->tasks().spawn(page->waitGate(gate, true));
  gate.open(7);
  // The task ran to its end on the popped, not yet destroyed page.
  EXPECT_EQ(page->resumedWith, 7);
  EXPECT_TRUE(page->afterPop);
  EXPECT_EQ(navigator().depth(), 1u);
  ASSERT_TRUE(test::runUntil([&] { return log->destroyed == 1; }));
}

TEST_F(NavigatorTest, PagePopsItselfFromAButtonHandler) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto log = std::make_shared<PageLog>();
  auto* page = static_cast<TestPage*>(navigator().push(std::make_unique<TestPage>("Second", log)));
  page->button_.signal_clicked().connect([page] { page->navigator()->pop(); });
  // A click sent as an event needs a mapped button with a real size to land on.
  settle(page->button_);
  // The pop happens inside the button's own click emission, so the button has to survive until the
  // handler returns.
  test::sendClick(page->button_);
  EXPECT_EQ(navigator().depth(), 1u);
  ASSERT_TRUE(test::runUntil([&] { return log->destroyed == 1; }));
}

TEST_F(NavigatorTest, RedrawRequestsAreCoalescedAndStopWithThePage) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto log = std::make_shared<PageLog>();
  Page* page = navigator().push(std::make_unique<TestPage>("Second", log));
  // The push itself accounts for the first redraw; the counts below build on it.
  ASSERT_EQ(log->redraws, 1);
  page->requestRedraw();
  page->requestRedraw();
  page->requestRedraw();
  test::drainPending();
  // Three requests in one turn make one redraw: 1 + 1 = 2.
  EXPECT_EQ(log->redraws, 2);
  page->requestRedraw();
  navigator().pop();
  test::drainPending();
  // The request made just before the pop was still pending; leaving the page drops it, so the
  // count stays at 2.
  EXPECT_EQ(log->redraws, 2);
}

TEST_F(NavigatorTest, KeptConnectionsAreCutWhenThePageGoes) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  sigc::signal<void()> announce;
  int heard = 0;
  Page* page = navigator().push(std::make_unique<TestPage>("Second"));
  // Hands the connection to the page, which cuts it when it goes.
  page->keepConnection(announce.connect([&heard] { ++heard; }));
  announce.emit();
  navigator().pop();
  announce.emit();
  // The second emission follows the pop with no turn of the loop between, so the connection is cut
  // by the pop and not by the later destruction. A slot left connected would make this 2.
  EXPECT_EQ(heard, 1);
}

TEST_F(NavigatorTest, DestroyingTheNavigatorDisposesEveryPage) {
  auto log = std::make_shared<PageLog>();
  navigator().setHome([log] { return std::make_unique<TestPage>("Home", log); });
  navigator().push(std::make_unique<TestPage>("Second", log));
  navigator().push(std::make_unique<TestPage>("Third", log));
  // The three pages share one log. Nothing is pumped before the counts are read, so the navigator
  // must dispose and destroy its pages itself instead of putting it off. The fixture's TearDown()
  // resets the same pointer again, which does nothing once it is empty.
  navigator_.reset();
  EXPECT_EQ(log->disposes, 3);
  EXPECT_EQ(log->destroyed, 3);
}

TEST_F(NavigatorTest, RootNavigator) {
  EXPECT_EQ(Navigator::root(), &navigator());
  {
    Navigator second;
    // A second navigator does not take over the root by being built; it has to ask with
    // makeRoot().
    EXPECT_EQ(Navigator::root(), &navigator());
    second.makeRoot();
    EXPECT_EQ(Navigator::root(), &second);
  }
  // Destroying the root leaves none: the role does not fall back to the earlier navigator, though
  // that one still exists.
  EXPECT_EQ(Navigator::root(), nullptr);
  navigator().makeRoot();
  navigator_.reset();
  EXPECT_EQ(Navigator::root(), nullptr);
}

TEST_F(NavigatorTest, NavigatorOfAWidget) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto* page = static_cast<TestPage*>(navigator().top());
  // The button sits in the page's box, inside the navigator, so the lookup works for a widget
  // nested below it. The stray label has no parent and yields null, and no place either.
  EXPECT_EQ(Navigator::of(page->button_), &navigator());
  Gtk::Label stray("stray");
  EXPECT_EQ(Navigator::of(stray), nullptr);
  EXPECT_FALSE(Navigator::placeOf(stray).has_value());
}

}  // namespace
}  // namespace vorn::engine
