// The icons the navigation rail draws itself: each a shape in the text
// colour its style gives it; any other icon name stays with the icon theme.
#include "engine/ui/drawn_icon.h"

#include <gtest/gtest.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/image.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/ui/navigation_rail.h"
#include "support/pump.h"
#include "support/widget_finder.h"
#include "test_page.h"
#include "ui_fixture.h"

namespace vorn::engine {
namespace {

constexpr const char* kRailIcons[] = {"go-home-symbolic",       "system-search-symbolic",   "avatar-default-symbolic",
                                      "document-send-symbolic", "dialog-password-symbolic", "system-users-symbolic"};

class DrawnIconTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    if (IsSkipped()) return;
    look_ = Gtk::CssProvider::create();
    look_->load_from_data(".m3-drawn-icon { color: #ff0000; }");
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), look_,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10);
    navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
    page_ = static_cast<TestPage*>(navigator().top());
  }
  void TearDown() override {
    if (look_) Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), look_);
    UiFixture::TearDown();
  }

  Glib::RefPtr<Gtk::CssProvider> look_;
  TestPage* page_ = nullptr;
};

TEST_F(DrawnIconTest, EachRailIconIsAShapeInItsTextColour) {
  for (const char* name : kRailIcons) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(DrawnIcon::draws(name));
    DrawnIcon icon(name);
    icon.set_halign(Gtk::ALIGN_START);
    page_->box_.pack_start(icon, Gtk::PACK_SHRINK);
    icon.show();
    settle(icon);
    EXPECT_EQ(icon.get_allocated_width(), DrawnIcon::kSize);
    EXPECT_EQ(icon.get_allocated_height(), DrawnIcon::kSize);

    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, DrawnIcon::kSize, DrawnIcon::kSize);
    {
      auto cr = Cairo::Context::create(image);
      gtk_widget_draw(GTK_WIDGET(icon.gobj()), cr->cobj());
    }
    image->flush();
    int painted = 0;
    int other = 0;
    for (int y = 0; y < DrawnIcon::kSize; ++y) {
      for (int x = 0; x < DrawnIcon::kSize; ++x) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, image->get_data() + y * image->get_stride() + x * 4, 4);
        const std::uint32_t alpha = pixel >> 24;
        if (alpha == 0) continue;
        ++painted;
        // Premultiplied: pure red at any coverage has only its red channel.
        if ((pixel & 0xFFFF) != 0 || ((pixel >> 16) & 0xFF) != alpha) ++other;
      }
    }
    const int area = DrawnIcon::kSize * DrawnIcon::kSize;
    EXPECT_GT(painted, area / 8);
    EXPECT_LT(painted, area * 3 / 4);
    EXPECT_EQ(other, 0);
    page_->box_.remove(icon);
  }
}

TEST_F(DrawnIconTest, TheRailDrawsItsOwnIconsAndAsksTheThemeForOthers) {
  EXPECT_FALSE(DrawnIcon::draws("list-add-symbolic"));
  NavigationRail rail;
  rail.setDestinations({{"go-home-symbolic", "Home"}, {"list-add-symbolic", "Add"}});
  page_->box_.pack_start(rail, Gtk::PACK_SHRINK);
  rail.show();
  settle(rail);
  auto* drawn = test::findByType<DrawnIcon>(*rail.item(0));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->iconName(), "go-home-symbolic");
  EXPECT_EQ(test::findByType<Gtk::Image>(*rail.item(0)), nullptr);
  EXPECT_EQ(test::findByType<DrawnIcon>(*rail.item(1)), nullptr);
  auto* image = test::findByType<Gtk::Image>(*rail.item(1));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->get_icon_name(), "list-add-symbolic");
  page_->box_.remove(rail);
}

}  // namespace
}  // namespace vorn::engine
