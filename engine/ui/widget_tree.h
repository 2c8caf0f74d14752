// Small walks over a widget tree, shared by the navigator and its dialogs.
#pragma once

namespace Gtk {
class ScrolledWindow;
class Widget;
class Window;
}  // namespace Gtk

namespace vorn::engine {

// True when `target` is `root` or lies below it. `target` is compared, never
// dereferenced, so a pointer to a widget that has gone is harmless.
bool containsWidget(Gtk::Widget& root, const Gtk::Widget* target);

// The window that holds `widget`, or nullptr when it is in none.
Gtk::Window* windowOf(Gtk::Widget& widget);

// The nearest scrolled window above `widget` (it decides what is in view),
// or nullptr when there is none.
Gtk::ScrolledWindow* enclosingScrolledWindow(Gtk::Widget& widget);

// The widget that has the keyboard focus in the window of `widget`.
Gtk::Widget* focusedWidgetNear(Gtk::Widget& widget);

}  // namespace vorn::engine
