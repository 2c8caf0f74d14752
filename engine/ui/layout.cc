#include "engine/ui/layout.h"

#include <gtkmm/widget.h>

#include <algorithm>

namespace vorn::engine {

void setMargins(Gtk::Widget& widget, int all) { setMargins(widget, all, all); }

void setMargins(Gtk::Widget& widget, int vertical, int horizontal) {
  widget.set_margin_top(vertical);
  widget.set_margin_bottom(vertical);
  setHorizontalMargins(widget, horizontal);
}

void setHorizontalMargins(Gtk::Widget& widget, int horizontal) {
  widget.set_margin_start(horizontal);
  widget.set_margin_end(horizontal);
}

void floatAtBottomEnd(Gtk::Widget& widget, int margin) {
  widget.set_halign(Gtk::ALIGN_END);
  widget.set_valign(Gtk::ALIGN_END);
  // The button's own margin holds its shadow and counts toward the distance.
  widget.set_margin_end(std::max(0, margin - kFabShadowSide));
  widget.set_margin_bottom(std::max(0, margin - kFabShadowBelow));
}

}  // namespace vorn::engine
