#include "app/widgets/options_floating_button.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/widget_host_page.h"
#include "engine/ui/ui_fixture.h"
#include "support/widget_finder.h"

namespace vorn::test {
namespace {

class OptionsFloatingButtonTest : public engine::UiFixture {
 protected:
  void put(OptionsFloatingButton& fab) {
    window().remove();
    window().add(fab);
    fab.show();
    settle(fab);
  }
};

TEST_F(OptionsFloatingButtonTest, TheMainButtonFoldsTheOptionsOutAndIn) {
  Gtk::Button refresh;
  Gtk::Button redeem;
  OptionsFloatingButton::styleOption(refresh, "view-refresh-symbolic", "Refresh");
  OptionsFloatingButton::styleOption(redeem, "list-add-symbolic", "Redeem code");
  int refreshes = 0;
  refresh.signal_clicked().connect([&] { ++refreshes; });
  OptionsFloatingButton fab({&refresh, &redeem});
  put(fab);

  struct Step {
    bool open;
    std::string tooltip;
  };
  const std::vector<Step> steps = {{false, "Show options"}, {true, "Close options"}, {false, "Show options"}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      ASSERT_TRUE(activate(*findByAccessibleName(fab, steps[i - 1].tooltip)));
    }
    ASSERT_TRUE(runUntil([&] { return fab.isOpen() == steps[i].open; }));
    EXPECT_EQ(accessibleName(fab.mainButton()), steps[i].tooltip);
    EXPECT_EQ(fab.mainButton().get_tooltip_text(), steps[i].tooltip);
    // The options, in order, only while open.
    std::vector<Gtk::Button*> shown = findAllByType<Gtk::Button>(fab);
    if (steps[i].open) {
      ASSERT_EQ(shown.size(), 3u);
      EXPECT_EQ(shown[0], &refresh);
      EXPECT_EQ(shown[1], &redeem);
      EXPECT_EQ(accessibleName(refresh), "Refresh");
      EXPECT_TRUE(refresh.get_style_context()->has_class("m3-fab"));
    } else {
      EXPECT_EQ(shown.size(), 1u);
    }
  }

  // An action leaves the fold-out open.
  fab.toggle();
  ASSERT_TRUE(activate(refresh));
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(fab.isOpen());
}

TEST_F(OptionsFloatingButtonTest, WithoutOptionsItStillToggles) {
  OptionsFloatingButton fab;
  put(fab);
  const int closedHeight = fab.get_allocated_height();
  ASSERT_TRUE(activate(*findByAccessibleName(fab, "Show options")));
  EXPECT_TRUE(fab.isOpen());
  EXPECT_NE(findByAccessibleName(fab, "Close options"), nullptr);
  // Nothing above the button while open: only the main button is there.
  EXPECT_EQ(findAllByType<Gtk::Button>(fab).size(), 1u);
  ASSERT_TRUE(runUntil([&] { return fab.get_allocated_height() < closedHeight; }));
  ASSERT_TRUE(activate(fab.mainButton()));
  EXPECT_FALSE(fab.isOpen());
  EXPECT_EQ(accessibleName(fab.mainButton()), "Show options");
}

}  // namespace
}  // namespace vorn::test
