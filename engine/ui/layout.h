// Small layout helpers for the widget trees that pages build in their
// constructors, so margins and floating placements read as one line each.
#pragma once

namespace Gtk {
class Widget;
}

namespace vorn::engine {

// The same margin on all four sides.
void setMargins(Gtk::Widget& widget, int all);
// `vertical` above and below, `horizontal` at the start and the end.
void setMargins(Gtk::Widget& widget, int vertical, int horizontal);
// The same margin at the start and the end only.
void setHorizontalMargins(Gtk::Widget& widget, int horizontal);

// Places a widget laid on an overlay (a floating button or menu) in the
// bottom end corner, `margin` away from both edges.
void floatAtBottomEnd(Gtk::Widget& widget, int margin = 16);

}  // namespace vorn::engine
