// The keyboard alone: Tab and Shift+Tab walk the controls of pages and
// dialogs and come back round; a sign-in needs no mouse; Escape closes
// what may be closed.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/main_screen.h"
#include "app/screens/profile/profile_creator_screen.h"
#include "app/screens/profile/profile_user_screen.h"
#include "app/screens/screen_test_fixture.h"
#include "app/widgets/verify_widget.h"
#include "support/input_events.h"

namespace vorn::test {
namespace {

// More than any page has controls: a walk that has not come back by then
// is stuck.
constexpr int kLongestWalk = 60;

class KeyboardTest : public ScreenTest {
 protected:
  // Presses Tab (Shift+Tab when `backwards`) and returns the focused widget.
  Gtk::Widget* tab(bool backwards = false) {
    if (backwards) {
      sendKey(window(), GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    } else {
      sendKey(window(), GDK_KEY_Tab);
    }
    drainPending();
    return window().get_focus();
  }

  // Tabs until `target` has the focus; false if the walk never reaches it.
  bool tabTo(Gtk::Widget& target) {
    for (int step = 0; step < kLongestWalk; ++step) {
      if (tab() == &target) return true;
    }
    return false;
  }

  // The controls that Tab (or Shift+Tab) visits, starting from the one that
  // has the focus now, until the walk comes back to it.
  std::vector<Gtk::Widget*> walk(bool backwards) {
    Gtk::Widget* start = window().get_focus();
    std::vector<Gtk::Widget*> visited;
    if (start == nullptr) return visited;
    visited.push_back(start);
    for (int step = 0; step < kLongestWalk; ++step) {
      Gtk::Widget* next = tab(backwards);
      if (next == start) return visited;
      visited.push_back(next);
    }
    ADD_FAILURE() << "Tab never came back to where it started";
    return visited;
  }

  std::vector<std::string> namesOf(const std::vector<Gtk::Widget*>& widgets) {
    std::vector<std::string> names;
    for (Gtk::Widget* widget : widgets) names.push_back(widget != nullptr ? accessibleName(*widget) : "<nothing>");
    return names;
  }

  // Walks the page forwards and backwards from its first control: every
  // stop is a visible, named control smaller than the window; Shift+Tab
  // visits the same controls in the opposite order; `expected` come in
  // this order among them, going round from the first.
  void expectWalk(const std::vector<std::string>& expected) {
    ASSERT_NE(tab(), nullptr) << "Tab focuses nothing";
    const std::vector<Gtk::Widget*> forwards = walk(false);
    const std::vector<std::string> names = namesOf(forwards);
    SCOPED_TRACE(::testing::PrintToString(names));
    for (Gtk::Widget* stop : forwards) {
      ASSERT_NE(stop, nullptr);
      EXPECT_TRUE(stop->get_is_drawable()) << accessibleName(*stop);
      EXPECT_TRUE(stop->is_sensitive()) << accessibleName(*stop);
      EXPECT_FALSE(accessibleName(*stop).empty()) << G_OBJECT_TYPE_NAME(stop->gobj()) << " has no name";
      EXPECT_LT(stop->get_allocated_width() * stop->get_allocated_height(),
                window().get_allocated_width() * window().get_allocated_height() / 2)
          << accessibleName(*stop) << " is a container the size of the window";
    }
    std::vector<Gtk::Widget*> backwards = walk(true);
    ASSERT_FALSE(backwards.empty());
    // Backwards from the same start: the start, then the others reversed.
    std::vector<Gtk::Widget*> reversed(forwards.rbegin(), forwards.rend() - 1);
    reversed.insert(reversed.begin(), forwards.front());
    EXPECT_EQ(namesOf(backwards), namesOf(reversed));
    // Tab goes round: read the order from the first expected stop on.
    std::vector<std::string> round = names;
    const auto first = std::find(round.begin(), round.end(), expected.front());
    ASSERT_NE(first, round.end()) << expected.front() << " missing";
    std::rotate(round.begin(), first, round.end());
    auto next = round.begin();
    for (const std::string& name : expected) {
      next = std::find(next, round.end(), name);
      ASSERT_NE(next, round.end()) << name << " missing or out of order";
    }
  }
};

TEST_F(KeyboardTest, SignsInWithTheKeyboardAlone) {
  show(std::make_unique<ProfileCreatorScreen>());
  ASSERT_TRUE(waitForText("Creator Login"));
  settle(entry("Username or email"));

  ASSERT_TRUE(tabTo(entry("Username or email")));
  typeKeys(window(), kCreatorName);
  EXPECT_EQ(tab(), &entry("Password"));
  typeKeys(window(), kCreatorPassword);
  Gtk::Widget* login = findByText(window(), "Login");
  EXPECT_EQ(tab(), login);
  EXPECT_EQ(tab(true), &entry("Password"));
  EXPECT_EQ(entry("Username or email").get_text(), kCreatorName);

  // Enter in the last field submits the form.
  sendKey(window(), GDK_KEY_Return);
  ASSERT_TRUE(waitForText("Active License"));
  EXPECT_TRUE(User::instance().loggedIn);
  EXPECT_EQ(requestsTo("api", "POST", "/login").size(), 1u);
  // The details open with nothing selected, so a key press cannot replace
  // the user name.
  int start = 0;
  int end = 0;
  EXPECT_FALSE(entry("Username").get_selection_bounds(start, end));
}

TEST_F(KeyboardTest, TabWalksTheMainScreenAndComesBack) {
  show(std::make_unique<MainScreen>());
  ASSERT_TRUE(waitForText("Making uploading simple"));
  // The notice of the stand-in's newer version comes after the first frame;
  // the walk starts once it is there, and reaches it too.
  ASSERT_TRUE(waitForText("New version available: 1.1.0"));
  Gtk::Widget* terms = findByText(window(), "Terms of Service");
  ASSERT_NE(terms, nullptr);
  settle(*terms);
  expectWalk({"Home", "Discovery", "Profile", "New version available: 1.1.0", "Terms of Service"});
}

TEST_F(KeyboardTest, TabWalksTheSignInForms) {
  struct Case {
    std::string name;
    std::function<std::unique_ptr<engine::Page>()> page;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"creator", [] { return std::make_unique<ProfileCreatorScreen>(); }, "Creator Login"},
      {"VRChat", [] { return std::make_unique<ProfileUserScreen>(); }, "VrChat Login"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newWindow();
    show(c.page());
    ASSERT_TRUE(waitForText(c.shown));
    settle(entry("Password"));
    expectWalk({"Username or email", "Password", "Login"});
  }
}

TEST_F(KeyboardTest, TabWalksTheCreatorDetails) {
  signInCreator();
  show(std::make_unique<ProfileCreatorScreen>());
  ASSERT_TRUE(waitForText("Active License"));
  settle(entry("Username"));
  expectWalk({"Username", "Email", "Api key", "Logout", "Save"});
}

TEST_F(KeyboardTest, TheVerificationDialogKeepsTheKeyboardAndEscapeClosesIt) {
  struct BlankPage : engine::Page {
    Gtk::Button button{"Behind"};
    Gtk::Widget& widget() override { return button; }
  };
  show(std::make_unique<BlankPage>());
  navigator().showDialog(std::make_unique<Verify>("emailOtp"), Verify::dialogOptions());
  ASSERT_TRUE(waitForText("Vrc Verification"));
  settle(entry("Code"));
  // The focus starts inside and stays there: the page behind is not reached.
  EXPECT_EQ(window().get_focus(), &entry("Code"));
  const std::vector<std::string> names = namesOf(walk(false));
  EXPECT_EQ(names, (std::vector<std::string>{"Code", "Resend code", "Verify"}));

  sendKey(window(), GDK_KEY_Escape);
  EXPECT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
}

}  // namespace
}  // namespace vorn::test
