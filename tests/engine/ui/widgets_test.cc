// The small shared widgets: buttons, card, rail, cross-fade, app bar.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/app_bar.h"
#include "engine/ui/buttons.h"
#include "engine/ui/card.h"
#include "engine/ui/cross_fade.h"
#include "engine/ui/navigation_rail.h"
#include "engine/ui/page_slot.h"
#include "support/pump.h"
#include "support/widget_finder.h"
#include "test_page.h"
#include "ui_fixture.h"

namespace vorn::engine {
namespace {

using WidgetsTest = UiFixture;

TEST_F(WidgetsTest, IconButtonsAreNamedByTheirTooltip) {
  struct Case {
    Gtk::Button* button;
    std::string name;
    std::string cssClass;
  };
  Gtk::Box box;
  box.show();
  // The first two show only an icon, so their name comes from the tooltip; the other three are
  // named by their text. All are found the same way.
  const std::vector<Case> cases = {
      {makeIconButton("view-refresh-symbolic", "Refresh"), "Refresh", "m3-icon-button"},
      {makeFab("list-add-symbolic", "Redeem code"), "Redeem code", "m3-fab"},
      {makeElevatedButton("Redeem"), "Redeem", "m3-elevated-button"},
      {makeTextButton("Close"), "Close", "m3-text-button"},
      {makeFilledButton("Login"), "Login", "m3-filled-button"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Packed before the search below, which walks down from the box.
    box.pack_start(*c.button);
    c.button->show();
    EXPECT_EQ(test::accessibleName(*c.button), c.name);
    EXPECT_TRUE(c.button->get_style_context()->has_class(c.cssClass));
    EXPECT_EQ(test::findByAccessibleName(box, c.name), c.button);
  }
  // One call has to change both the accessible name and the tooltip, or assistive tools would go
  // on announcing "Redeem code".
  setButtonTooltip(*cases[1].button, "Close options");
  EXPECT_EQ(test::accessibleName(*cases[1].button), "Close options");
  EXPECT_EQ(cases[1].button->get_tooltip_text(), "Close options");
}

TEST_F(WidgetsTest, RailItemsAreNamedAndReportTheirPosition) {
  NavigationRail rail;
  std::vector<int> chosen;
  rail.signalSelected().connect([&chosen](int index) { chosen.push_back(index); });
  rail.setDestinations(
      {{"go-home-symbolic", "Home"}, {"system-search-symbolic", "Discovery"}, {"avatar-default-symbolic", "Profile"}});
  rail.setSelectedIndex(0);
  rail.show();
  for (const char* label : {"Home", "Discovery", "Profile"}) {
    auto* item = test::findByAccessibleName(rail, label);
    ASSERT_NE(item, nullptr) << label;
    EXPECT_TRUE(item->get_can_focus());
  }
  test::activate(*test::findByAccessibleName(rail, "Profile"));
  test::activate(*test::findByAccessibleName(rail, "Home"));
  // The signal carries the position in the list, so Profile and then Home give 2 and 0.
  EXPECT_EQ(chosen, (std::vector<int>{2, 0}));
  EXPECT_TRUE(rail.item(0)->get_style_context()->has_class("selected"));
  // The mark moves: the old item loses the class as the new one gains it.
  rail.setSelectedIndex(2);
  EXPECT_FALSE(rail.item(0)->get_style_context()->has_class("selected"));
  EXPECT_TRUE(rail.item(2)->get_style_context()->has_class("selected"));

  // The same list keeps the items; a new one replaces them, also from inside
  // an item's own click handler.
  Gtk::Button* first = rail.item(0);
  // Setting an equal list must not rebuild the items. The pointer taken before still being item 0
  // shows that the same button was kept.
  rail.setDestinations(rail.destinations());
  EXPECT_EQ(rail.item(0), first);
  // Connected beside the first handler. It swaps the whole list while the clicked item is still
  // emitting, so the rail must keep that button alive until its emission is over.
  rail.signalSelected().connect([&rail](int) {
    rail.setDestinations({{"go-home-symbolic", "Home"}, {"list-add-symbolic", "Upload"}});
  });
  test::activate(*rail.item(1));
  EXPECT_EQ(rail.destinations().size(), 2u);
  EXPECT_NE(test::findByAccessibleName(rail, "Upload"), nullptr);
  EXPECT_EQ(test::findByAccessibleName(rail, "Profile"), nullptr);
  // Lets any work put off by the replacement run while the rail still exists.
  test::drainPending();
}

TEST_F(WidgetsTest, CardActivatesByClickAndKeyboard) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto* page = static_cast<TestPage*>(navigator().top());
  // The card and its label live on the test's stack, not in the page, so the card is taken out of
  // the page's box at the end.
  Card card;
  Gtk::Label inside("Avatar");
  card.add(inside);
  page->box_.pack_start(card, Gtk::PACK_SHRINK);
  card.show_all();
  EXPECT_FALSE(card.get_can_focus());  // plain until it has an action
  int activations = 0;
  card.setOnActivate([&activations] { ++activations; });
  card.setAccessibleName("Avatar card");
  // Setting an action is what makes the card focusable, so the keyboard can reach it.
  EXPECT_TRUE(card.get_can_focus());
  settle(card);
  test::sendClick(card);
  EXPECT_EQ(activations, 1);
  // Keys are sent to the window, which passes them to the focused widget. Return and space each
  // activate once, taking the count from 1 to 3.
  card.grab_focus();
  for (guint key : {GDK_KEY_Return, GDK_KEY_space}) test::sendKey(window(), key);
  EXPECT_EQ(activations, 3);
  // The two lookups differ: the accessible name leads to the card, the visible text to the label
  // inside it.
  EXPECT_EQ(test::findByAccessibleName(window(), "Avatar card"), &card);
  EXPECT_EQ(test::findByText(window(), "Avatar"), &inside);
  EXPECT_TRUE(test::activate(card));
  EXPECT_EQ(activations, 4);
  page->box_.remove(card);
}

TEST_F(WidgetsTest, CrossFadeShowsOneChild) {
  CrossFade fade(100);
  Gtk::Label closed("closed");
  Gtk::Label open("open");
  fade.addChild(closed, "closed");
  fade.addChild(open, "open");
  fade.show();
  // Nothing was chosen yet: a stack shows the first visible child it was given.
  EXPECT_EQ(fade.get_visible_child_name(), "closed");
  EXPECT_EQ(fade.get_transition_type(), Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  // The name changes at once, even though the fade itself would take time. The next switch picks
  // the child by widget instead of by name, and both must agree.
  fade.set_visible_child("open");
  EXPECT_EQ(fade.get_visible_child_name(), "open");
  fade.set_visible_child(closed);
  EXPECT_EQ(fade.get_visible_child_name(), "closed");
}

TEST_F(WidgetsTest, PageSlotMountsAndRetires) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto* home = static_cast<TestPage*>(navigator().top());
  // This slot is given no host page. It is packed into the home page before it gets a page of its
  // own, and that page must then report the navigator around it.
  PageSlot slot;
  home->box_.pack_start(slot);
  slot.show();
  auto first = std::make_shared<PageLog>();
  auto second = std::make_shared<PageLog>();
  slot.setPage(std::make_unique<TestPage>("First", first));
  EXPECT_EQ(first->initStates, 1);
  EXPECT_EQ(slot.page()->navigator(), &navigator());
  // Kept to look at the first page after it is replaced. It can still be read then, because a
  // retired page, like a popped one, is destroyed only in a later turn of the loop.
  Page* shown = slot.page();
  slot.setPage(std::make_unique<TestPage>("Second", second));
  EXPECT_FALSE(shown->mounted());
  EXPECT_EQ(test::findByText(window(), "First"), nullptr);
  EXPECT_NE(test::findByText(window(), "Second"), nullptr);
  ASSERT_TRUE(test::runUntil([&] { return first->destroyed == 1; }));
  EXPECT_EQ(first->disposes, 1);
  // Only the replaced page goes; the one now in the slot is untouched.
  EXPECT_EQ(second->destroyed, 0);
  home->box_.remove(slot);
}

TEST_F(WidgetsTest, AppBarActionsAndExplicitLeading) {
  AppBar bar("Avatars");
  Gtk::Button* refresh = makeIconButton("view-refresh-symbolic", "Refresh");
  bar.addAction(*refresh);
  // The bar stands outside any navigator, so there is no route to derive a leading button from;
  // the kind and its action are both set by hand.
  bar.setLeading(AppBar::Leading::close);
  int leadingPresses = 0;
  bar.setOnLeading([&leadingPresses] { ++leadingPresses; });
  bar.show();
  EXPECT_EQ(bar.title(), "Avatars");
  EXPECT_EQ(test::findByAccessibleName(bar, "Refresh"), refresh);
  Gtk::Widget* close = test::findByAccessibleName(bar, "Close");
  // The result is dereferenced below, so a missing button ends the test here.
  ASSERT_NE(close, nullptr);
  test::activate(*close);
  EXPECT_EQ(leadingPresses, 1);
  bar.setLeading(AppBar::Leading::none);
  // With no leading button the name "Close" can no longer be found in the bar.
  EXPECT_EQ(test::findByAccessibleName(bar, "Close"), nullptr);
}

TEST_F(WidgetsTest, AScaledTitleShrinksToTheBarInsteadOfLosingItsEnd) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto* page = static_cast<TestPage*>(navigator().top());
  AppBar bar;
  bar.scaleTitleToFit();
  page->box_.pack_start(bar, Gtk::PACK_SHRINK);
  bar.show();
  // 15 + 120 = 135 characters of mostly the widest letter, too long for an 800 pixel window at the
  // usual size. The trace prints the length, 5 or 135, to tell the cases apart.
  const std::string longTitle = "Editing Avatar " + std::string(120, 'W');
  for (const std::string& title : {std::string("Short"), longTitle}) {
    SCOPED_TRACE(title.size());
    bar.setTitle(title);
    Gtk::Label& label = bar.titleLabel();
    // The scale may settle over several turns of the loop, so this waits until the text's laid-out
    // width fits the label. The check for more than 1 pixel rules out a label that has no size
    // yet.
    ASSERT_TRUE(test::runUntil([&] {
      int width = 0;
      int height = 0;
      label.get_layout()->get_pixel_size(width, height);
      return label.get_allocated_width() > 1 && width <= label.get_allocated_width();
    }));
    // A cut title would fit as well, so fitting alone proves nothing: the layout must have no
    // ellipsis and the label must still hold the full text.
    EXPECT_FALSE(label.get_layout()->is_ellipsized());
    EXPECT_EQ(label.get_text(), title);
    // The window kept its width.
    EXPECT_LE(window().get_allocated_width(), 800);
  }
  page->box_.remove(bar);
}

}  // namespace
}  // namespace vorn::engine
