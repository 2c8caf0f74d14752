// Frosted: a panel of frosted glass laid over a picture: what lies behind
// it is blurred (a Gaussian blur of sigma `blur` in both axes), tinted with
// `color` at 10 % and clipped to a rounded rectangle, and the child sits
// centred on it. The panel takes the size of its content and place.
//
//   Frosted (Gtk::Box; draws the blurred backdrop, then the tint, then the
//   │        child, all inside the rounded clip)
//   └── child (centred)
//
// "What lies behind" is what its Gtk::Overlay paints below it: the
// overlay's main child and the overlay children added before the one that
// holds the panel. They are rendered into an off-screen surface through
// cairo, a little larger than the panel so the blur has pixels beyond its
// edges, blurred, and painted under the child. The blurred result is kept
// until the pixels behind change; of the pixels themselves only a digest
// is kept, as a list of cards holds many panels. Outside an overlay the panel blurs
// nothing and only tints.
#pragma once

#include <cairomm/surface.h>
#include <gdkmm/rgba.h>
#include <gtkmm/box.h>

#include <cstddef>

namespace vorn {

class Frosted : public Gtk::Box {
 public:
  // Grey (#9E9E9E), the tint every caller gives.
  static Gdk::RGBA grey();
  static constexpr double kDefaultBlur = 5;
  static constexpr double kTintOpacity = 0.1;

  Frosted(Gtk::Widget& child, double radius, Gdk::RGBA color = grey(), double blur = kDefaultBlur);

  double radius() const { return radius_; }
  double blur() const { return blur_; }
  const Gdk::RGBA& color() const { return color_; }
  // How many times the backdrop was blurred (a changed backdrop, or a new
  // size); for tests and the benchmark.
  int blurCount() const { return blurCount_; }

  // Blurs `surface` (ARGB32) in place: a Gaussian of `sigma` pixels in both
  // axes, edges extended. Public for its tests.
  static void gaussianBlur(const Cairo::RefPtr<Cairo::ImageSurface>& surface, double sigma);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void paintBackdrop(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);

  double radius_;
  Gdk::RGBA color_;
  double blur_;
  // A digest of the last backdrop as rendered, and its blurred form.
  std::size_t lastBackdrop_ = 0;
  Cairo::RefPtr<Cairo::ImageSurface> blurred_;
  int blurCount_ = 0;
};

}  // namespace vorn
