// The card pages at the small window sizes: the floating options button in
// the bottom corner never lies over a card's name, at the top of the list
// or scrolled to its end, and the window keeps the size it was given.
#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/main_screen.h"
#include "app/screens/screen_test_fixture.h"
#include "app/screens/user/upload/publish_fixture.h"
#include "app/widgets/avatar_discovery_card_widget.h"
#include "app/widgets/options_floating_button.h"
#include "engine/ui/navigation_rail.h"
#include "engine/ui/widget_tree.h"

namespace vorn::test {
namespace {

// A widget's box in the window's coordinates.
Gdk::Rectangle boxIn(Gtk::Window& window, Gtk::Widget& widget) {
  int x = 0;
  int y = 0;
  widget.translate_coordinates(window, 0, 0, x, y);
  return Gdk::Rectangle(x, y, widget.get_allocated_width(), widget.get_allocated_height());
}

bool overlaps(const Gdk::Rectangle& a, const Gdk::Rectangle& b) {
  return a.get_x() < b.get_x() + b.get_width() && b.get_x() < a.get_x() + a.get_width() &&
         a.get_y() < b.get_y() + b.get_height() && b.get_y() < a.get_y() + a.get_height();
}

class CardsBesideOptionsTest : public ScreenTest {
 protected:
  // The cards of the page shown, every one laid out.
  std::vector<AvatarDiscoveryCard*> laidOutCards() {
    std::vector<AvatarDiscoveryCard*> cards = findAllByType<AvatarDiscoveryCard>(window());
    for (AvatarDiscoveryCard* card : cards) {
      if (!card->get_mapped() || card->nameLabel().get_allocated_width() <= 1) return {};
    }
    return cards;
  }

  // Checks that no card's name lies under the options button.
  void expectNamesClear(const std::string& where) {
    SCOPED_TRACE(where);
    auto* options = findByType<OptionsFloatingButton>(window());
    ASSERT_NE(options, nullptr);
    const Gdk::Rectangle button = boxIn(window(), options->mainButton());
    std::vector<AvatarDiscoveryCard*> cards;
    ASSERT_TRUE(runUntil([&] { return !(cards = laidOutCards()).empty(); }));
    for (AvatarDiscoveryCard* card : cards) {
      const Gdk::Rectangle name = boxIn(window(), *card->nameLabel().get_parent());
      EXPECT_FALSE(overlaps(name, button)) << card->name() << "'s name at " << name.get_x() << "," << name.get_y()
                                           << " under the button at " << button.get_x() << "," << button.get_y();
    }
  }
};

TEST_F(CardsBesideOptionsTest, NoCardNameLiesUnderTheOptions) {
  signInDemoBuyer();
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{700, 600}, Size{480, 480}}) {
    for (std::size_t page : {std::size_t{1}, std::size_t{3}}) {  // discovery, upload
      const std::string where =
          std::to_string(size.width) + "×" + std::to_string(size.height) + (page == 1 ? ", discovery" : ", upload");
      SCOPED_TRACE(where);
      newWindow();
      window().resize(size.width, size.height);
      show(std::make_unique<MainScreen>());
      engine::NavigationRail* rail = nullptr;
      ASSERT_TRUE(runUntil([&] {
        rail = findByType<engine::NavigationRail>(window(), Visibility::all);
        return rail != nullptr && rail->item(page) != nullptr;
      }));
      ASSERT_TRUE(activate(*rail->item(page)));
      ASSERT_TRUE(runUntil([&] { return laidOutCards().size() >= 2; }));
      // The page fits the window: no card made it wider.
      ASSERT_TRUE(runUntil([&] { return window().get_allocated_width() == size.width; }))
          << "the window is " << window().get_allocated_width() << " wide";
      expectNamesClear("at the top");

      // Scrolled to the end, the last card ends above the button.
      auto* scroller = engine::enclosingScrolledWindow(*laidOutCards().front());
      ASSERT_NE(scroller, nullptr);
      Glib::RefPtr<Gtk::Adjustment> vertical = scroller->get_vadjustment();
      vertical->set_value(vertical->get_upper() - vertical->get_page_size());
      expectNamesClear("at the end");
      auto* options = findByType<OptionsFloatingButton>(window());
      ASSERT_NE(options, nullptr);
      AvatarDiscoveryCard* last = laidOutCards().back();
      EXPECT_LE(boxIn(window(), *last).get_y() + last->get_allocated_height(),
                boxIn(window(), options->mainButton()).get_y());
    }
  }
}

}  // namespace
}  // namespace vorn::test
