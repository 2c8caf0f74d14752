#include "app/widgets/frosted_widget.h"

#include <gtest/gtest.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ui/ui_fixture.h"

namespace vorn::test {
namespace {

// One pixel of an ARGB32 surface as 0xAARRGGBB (premultiplied).
std::uint32_t pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
  surface->flush();
  const unsigned char* row = surface->get_data() + y * surface->get_stride();
  std::uint32_t value = 0;
  std::memcpy(&value, row + x * 4, 4);
  return value;
}
int alphaAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) { return pixelAt(surface, x, y) >> 24; }
int redAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
  return (pixelAt(surface, x, y) >> 16) & 0xFF;
}
int blueAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) { return pixelAt(surface, x, y) & 0xFF; }

TEST(FrostedBlurTest, AStepEdgeSpreadsLikeAGaussianOfSigmaFive) {
  // Opaque black up to column 49, transparent from 50: after the blur the
  // opacity across the edge follows the normal distribution's tail.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 100, 9);
  auto cr = Cairo::Context::create(surface);
  cr->rectangle(0, 0, 50, 9);
  cr->set_source_rgba(0, 0, 0, 1);
  cr->fill();
  Frosted::gaussianBlur(surface, 5);
  auto expected = [](double distance) { return 255 * 0.5 * std::erfc(distance / (5 * std::sqrt(2.0))); };
  for (int x : {30, 40, 45, 48, 49, 50, 51, 54, 60, 70}) {
    SCOPED_TRACE(x);
    const double distance = x - 49.5;
    EXPECT_NEAR(alphaAt(surface, x, 4), expected(distance), 2.5);
  }
  // Far from the edge nothing changes; the rows stay alike (the vertical
  // pass extends the edges instead of fading them).
  EXPECT_EQ(alphaAt(surface, 0, 0), 255);
  EXPECT_EQ(alphaAt(surface, 99, 8), 0);
  EXPECT_EQ(alphaAt(surface, 45, 0), alphaAt(surface, 45, 8));
}

TEST(FrostedBlurTest, AUniformColourStaysAsItIs) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 40, 30);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgba(0.2, 0.4, 0.6, 1);
  cr->paint();
  const std::uint32_t before = pixelAt(surface, 20, 15);
  Frosted::gaussianBlur(surface, 5);
  for (int y : {0, 15, 29}) {
    for (int x : {0, 20, 39}) EXPECT_EQ(pixelAt(surface, x, y), before) << x << "," << y;
  }
}

class FrostedTest : public engine::UiFixture {};

TEST_F(FrostedTest, ItBlursWhatLiesBehindTintsItAndClipsItsCorners) {
  // A picture of two halves, red left and blue right, with a panel across
  // the border.
  Gtk::Overlay overlay;
  Gtk::DrawingArea picture;
  picture.set_size_request(200, 100);
  int pictureDraws = 0;
  picture.signal_draw().connect([&](const Cairo::RefPtr<Cairo::Context>& cr) {
    ++pictureDraws;
    cr->rectangle(0, 0, 100, 100);
    cr->set_source_rgb(1, 0, 0);
    cr->fill();
    cr->rectangle(100, 0, 100, 100);
    cr->set_source_rgb(0, 0, 1);
    cr->fill();
    return true;
  });
  Gtk::Label label("Aurora Fox");
  Frosted panel(label, 15);
  panel.set_halign(Gtk::ALIGN_CENTER);
  panel.set_valign(Gtk::ALIGN_CENTER);
  panel.set_size_request(80, 60);
  overlay.add(picture);
  overlay.add_overlay(panel);
  overlay.set_halign(Gtk::ALIGN_START);
  overlay.set_valign(Gtk::ALIGN_START);
  window().remove();
  window().add(overlay);
  overlay.show_all();
  settle(panel);

  // The panel takes its content's size and place.
  EXPECT_EQ(panel.get_allocated_width(), 80);
  EXPECT_EQ(panel.get_allocated_height(), 60);
  EXPECT_EQ(panel.radius(), 15);
  EXPECT_EQ(panel.blur(), 5);

  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 200, 100);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(overlay.gobj()), cr->cobj());
  }
  // The panel spans x 60..140, y 20..80. At the border the halves mix; a
  // sharp picture would show pure red at x 99.
  EXPECT_GT(blueAt(surface, 99, 30), 60);
  EXPECT_GT(redAt(surface, 100, 30), 60);
  // Away from the border inside the panel: the colour with the grey tint
  // laid over at 10 %.
  const int tintedRed = static_cast<int>(std::lround(255 * 0.9 + 0x9E * 0.1));
  EXPECT_NEAR(redAt(surface, 65, 30), tintedRed, 3);
  EXPECT_NEAR(blueAt(surface, 65, 30), std::lround(0x9E * 0.1), 3);
  // Outside the panel the picture is as it was, also in the clipped corner.
  EXPECT_EQ(redAt(surface, 40, 50), 255);
  EXPECT_EQ(blueAt(surface, 40, 50), 0);
  EXPECT_EQ(redAt(surface, 60, 20), 255);
  EXPECT_EQ(blueAt(surface, 60, 20), 0);

  // The same backdrop is not blurred again.
  const int blurs = panel.blurCount();
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(overlay.gobj()), cr->cobj());
  }
  EXPECT_EQ(panel.blurCount(), blurs);
  EXPECT_GT(pictureDraws, 0);
}

}  // namespace
}  // namespace vorn::test
