// Surfaces (cards, dialogs, sheets) draw their whole shadow, outside their
// box, and keep a child that fills them inside their round corners.
#include "engine/ui/surface.h"

#include <gtest/gtest.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <memory>

#include "engine/ui/card.h"
#include "support/pump.h"
#include "test_page.h"
#include "ui_fixture.h"

namespace vorn::engine {
namespace {

// A plain look that makes the edges easy to read: a white page, a white
// card with a 6 px black ring of shadow and round corners of 20 px.
constexpr const char* kLook = R"css(
window, box { background-color: #ffffff; }
.m3-card { background-color: #ffffff; border-radius: 20px; box-shadow: 0 0 0 6px #000000; }
)css";

class SurfaceTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    if (IsSkipped()) return;
    look_ = Gtk::CssProvider::create();
    look_->load_from_data(kLook);
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), look_,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10);
  }
  void TearDown() override {
    if (look_) Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), look_);
    UiFixture::TearDown();
  }

  // The window as drawn, one ARGB pixel per point.
  Cairo::RefPtr<Cairo::ImageSurface> render() {
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, window().get_allocated_width(),
                                             window().get_allocated_height());
    auto cr = Cairo::Context::create(image);
    gtk_widget_draw(GTK_WIDGET(window().gobj()), cr->cobj());
    image->flush();
    return image;
  }
  static std::uint32_t pixel(const Cairo::RefPtr<Cairo::ImageSurface>& image, int x, int y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image->get_data() + y * image->get_stride());
    return row[x] & 0xFFFFFF;
  }

  Glib::RefPtr<Gtk::CssProvider> look_;
};

// A child that paints itself red all over.
class RedArea : public Gtk::DrawingArea {
 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    cr->set_source_rgb(1, 0, 0);
    cr->paint();
    return true;
  }
};

TEST_F(SurfaceTest, ACardDrawsItsShadowOnEverySideAndClipsItsChild) {
  navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
  auto* page = static_cast<TestPage*>(navigator().top());
  Card card;
  RedArea red;
  red.set_size_request(120, 90);
  card.add(red);
  card.set_margin_start(40);
  card.set_margin_top(40);
  card.set_halign(Gtk::ALIGN_START);
  page->box_.pack_start(card, Gtk::PACK_SHRINK);
  card.show_all();
  settle(card);
  test::drainPending();

  Gtk::Allocation box = card.get_allocation();
  int x = 0;
  int y = 0;
  card.translate_coordinates(window(), 0, 0, x, y);
  const auto image = render();
  const int right = x + box.get_width();
  const int bottom = y + box.get_height();
  const int middleX = x + box.get_width() / 2;
  const int middleY = y + box.get_height() / 2;
  // A window of its own would cut the shadow at the box's edge: the card
  // draws on its parent's, and may draw past its box on every side.
  EXPECT_FALSE(card.get_has_window());
  const Gtk::Allocation clip = card.get_clip();
  EXPECT_EQ(clip.get_x(), box.get_x() - Surface::kShadowReach);
  EXPECT_EQ(clip.get_y(), box.get_y() - Surface::kShadowReach);
  EXPECT_EQ(clip.get_width(), box.get_width() + 2 * Surface::kShadowReach);
  EXPECT_EQ(clip.get_height(), box.get_height() + 2 * Surface::kShadowReach);
  // The shadow on each side, the right and bottom ones included.
  EXPECT_EQ(pixel(image, x - 3, middleY), 0x000000u);
  EXPECT_EQ(pixel(image, right + 2, middleY), 0x000000u);
  EXPECT_EQ(pixel(image, middleX, y - 3), 0x000000u);
  EXPECT_EQ(pixel(image, middleX, bottom + 2), 0x000000u);
  // The child fills the middle but stays inside the round corners.
  EXPECT_EQ(pixel(image, middleX, middleY), 0xFF0000u);
  EXPECT_NE(pixel(image, x + 1, y + 1), 0xFF0000u);
  EXPECT_NE(pixel(image, right - 2, bottom - 2), 0xFF0000u);
  page->box_.remove(card);
}

}  // namespace
}  // namespace vorn::engine
