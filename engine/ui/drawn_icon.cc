#include "engine/ui/drawn_icon.h"

#include <cairomm/surface.h>
#include <gtkmm/stylecontext.h>

#include <cmath>
#include <functional>
#include <map>

namespace vorn::engine {
namespace {

using Shape = std::function<void(const Cairo::RefPtr<Cairo::Context>&)>;

// Each shape is drawn on a 16 × 16 grid (the theme's symbolic icons' own),
// scaled to the icon's size, in the current source colour.
void house(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->move_to(8, 1);
  cr->line_to(0.5, 8.2);
  cr->line_to(1.9, 9.6);
  cr->line_to(2.5, 9);
  cr->line_to(2.5, 15.5);
  cr->line_to(13.5, 15.5);
  cr->line_to(13.5, 9);
  cr->line_to(14.1, 9.6);
  cr->line_to(15.5, 8.2);
  cr->close_path();
  cr->fill();
  // The inside, with the door, is cut out.
  cr->set_operator(Cairo::OPERATOR_CLEAR);
  cr->move_to(8, 4);
  cr->line_to(4.5, 7.4);
  cr->line_to(4.5, 13.5);
  cr->line_to(6.5, 13.5);
  cr->line_to(6.5, 10);
  cr->line_to(9.5, 10);
  cr->line_to(9.5, 13.5);
  cr->line_to(11.5, 13.5);
  cr->line_to(11.5, 7.4);
  cr->close_path();
  cr->fill();
}

void magnifier(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->set_line_width(2);
  cr->arc(6.5, 6.5, 5, 0, 2 * M_PI);
  cr->stroke();
  cr->set_line_width(2.5);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->move_to(10.4, 10.4);
  cr->line_to(14.5, 14.5);
  cr->stroke();
}

// The path of a head and shoulders standing on `baseline`, centred on `x`,
// `scale` times the full size.
void personPath(const Cairo::RefPtr<Cairo::Context>& cr, double x, double baseline, double scale) {
  cr->begin_new_sub_path();
  cr->arc(x, baseline - 10.5 * scale, 3.25 * scale, 0, 2 * M_PI);
  cr->close_path();
  cr->move_to(x - 6 * scale, baseline);
  cr->curve_to(x - 6 * scale, baseline - 3.5 * scale, x - 3.3 * scale, baseline - 5.5 * scale, x,
               baseline - 5.5 * scale);
  cr->curve_to(x + 3.3 * scale, baseline - 5.5 * scale, x + 6 * scale, baseline - 3.5 * scale, x + 6 * scale, baseline);
  cr->close_path();
}

void onePerson(const Cairo::RefPtr<Cairo::Context>& cr) {
  personPath(cr, 8, 15, 1);
  cr->fill();
}

void twoPeople(const Cairo::RefPtr<Cairo::Context>& cr) {
  personPath(cr, 11, 12.5, 0.75);
  cr->fill();
  // The one in front is cut out of the one behind, with a narrow gap.
  personPath(cr, 6, 15, 0.85);
  cr->save();
  cr->set_operator(Cairo::OPERATOR_CLEAR);
  cr->set_line_width(2);
  cr->stroke_preserve();
  cr->restore();
  cr->fill();
}

void sendUp(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->move_to(8, 1);
  cr->line_to(3, 6);
  cr->line_to(6.5, 6);
  cr->line_to(6.5, 11);
  cr->line_to(9.5, 11);
  cr->line_to(9.5, 6);
  cr->line_to(13, 6);
  cr->close_path();
  cr->fill();
  cr->rectangle(1.5, 13, 13, 2.25);
  cr->fill();
}

void key(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->set_line_width(2);
  cr->arc(4.5, 8, 3, 0, 2 * M_PI);
  cr->stroke();
  cr->rectangle(7.25, 7, 8, 2);
  cr->rectangle(11, 9, 1.75, 2.5);
  cr->rectangle(13.5, 9, 1.75, 2);
  cr->fill();
}

const std::map<std::string, Shape>& shapes() {
  static const std::map<std::string, Shape> known = {
      {"go-home-symbolic", house},        {"system-search-symbolic", magnifier}, {"avatar-default-symbolic", onePerson},
      {"document-send-symbolic", sendUp}, {"dialog-password-symbolic", key},     {"system-users-symbolic", twoPeople},
  };
  return known;
}

}  // namespace

bool DrawnIcon::draws(const std::string& iconName) { return shapes().count(iconName) != 0; }

DrawnIcon::DrawnIcon(const std::string& iconName) : Glib::ObjectBase("VornDrawnIcon"), iconName_(iconName) {
  set_has_window(false);
  get_style_context()->add_class("m3-drawn-icon");
}

Gtk::SizeRequestMode DrawnIcon::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }

void DrawnIcon::get_preferred_width_vfunc(int& minimum, int& natural) const { minimum = natural = kSize; }

void DrawnIcon::get_preferred_height_vfunc(int& minimum, int& natural) const { minimum = natural = kSize; }

void DrawnIcon::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  minimum = natural = kSize;
}

void DrawnIcon::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  minimum = natural = kSize;
}

bool DrawnIcon::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const auto found = shapes().find(iconName_);
  if (found == shapes().end()) return false;
  // The shape is drawn into a mask of its own first, so that its cut-outs
  // clear only its own pixels; an image in memory, which costs the display
  // nothing until it is painted, as the theme's pictures are.
  const int scale = get_scale_factor();
  auto mask = Cairo::ImageSurface::create(Cairo::FORMAT_A8, kSize * scale, kSize * scale);
  {
    auto shape = Cairo::Context::create(mask);
    shape->scale(kSize * scale / 16.0, kSize * scale / 16.0);
    shape->set_source_rgba(0, 0, 0, 1);
    found->second(shape);
  }
  cairo_surface_set_device_scale(mask->cobj(), scale, scale);
  const Gdk::RGBA colour = get_style_context()->get_color(get_state_flags());
  cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), colour.get_alpha());
  // Centred in whatever room the widget was given.
  cr->mask(mask, std::floor((get_allocated_width() - kSize) / 2.0), std::floor((get_allocated_height() - kSize) / 2.0));
  return false;
}

}  // namespace vorn::engine
