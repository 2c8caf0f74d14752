// Clicks, pointer drags, wheel turns and typing, delivered through GTK as if
// they came from the display (see widget_finder.h for single keys). The
// widget must be realized (inside a shown window); `x` and `y` are in the
// widget's own coordinates, a negative value meaning its centre.
//
//   vorn::test::sendClick(*findByText(window, "Login"));
//   vorn::test::sendDrag(sheet, -1, 10, 0, 120);   // pulled down by 120 px
//   vorn::test::typeKeys(window, "demo-creator");
#pragma once

#include <gdk/gdk.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <string>

namespace vorn::test {

// Presses and releases the first button at (x, y).
void sendClick(Gtk::Widget& widget, double x = -1, double y = -1);
// Presses the first button at (x, y) of `widget` (a negative value means its
// centre), moves by (dx, dy) in a few steps and lets go there.
void sendDrag(Gtk::Widget& widget, double x, double y, double dx, double dy);
// One notch of the mouse wheel over the widget's centre.
void sendScroll(Gtk::Widget& widget, GdkScrollDirection direction);
// Types `text` key by key into whatever has the keyboard focus.
void typeKeys(Gtk::Window& window, const std::string& text);
// Tells GTK the window gained (or lost) the keyboard focus, as the window
// manager would when the user switches windows.
void sendFocusChange(Gtk::Window& window, bool in);

}  // namespace vorn::test
