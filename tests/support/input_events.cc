#include "support/input_events.h"

#include <glibmm/ustring.h>

#include "support/widget_finder.h"

namespace vorn::test {
namespace {

// The window that receives pointer events over `widget`, with (x, y) turned
// from the widget's coordinates into that window's. Nullptr when unrealized.
GdkWindow* pointerWindow(Gtk::Widget& widget, double& x, double& y) {
  GdkWindow* window = gtk_widget_get_window(widget.gobj());
  if (window == nullptr) return nullptr;
  Gtk::Allocation allocation = widget.get_allocation();
  if (x < 0) x = allocation.get_width() / 2.0;
  if (y < 0) y = allocation.get_height() / 2.0;
  if (!widget.get_has_window()) {
    // A widget without a window of its own may still own an input-only one
    // placed over it; otherwise it sits in its parent's window.
    GdkWindow* input = nullptr;
    GList* children = gdk_window_get_children(window);
    for (GList* child = children; child != nullptr; child = child->next) {
      gpointer owner = nullptr;
      gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
      if (owner == widget.gobj() && !gdk_window_has_native(GDK_WINDOW(child->data))) input = GDK_WINDOW(child->data);
    }
    g_list_free(children);
    if (input != nullptr) {
      window = input;
    } else {
      x += allocation.get_x();
      y += allocation.get_y();
    }
  }
  // As on the display, the top-most window under the point gets the event:
  // an input-only window of an ancestor (a card, a dialog) lies over the
  // window the widget draws on.
  for (bool deeper = true; deeper;) {
    deeper = false;
    GList* children = gdk_window_get_children(window);
    for (GList* child = children; child != nullptr; child = child->next) {
      auto* candidate = GDK_WINDOW(child->data);
      if (!gdk_window_is_visible(candidate) || gdk_window_has_native(candidate)) continue;
      int left = 0;
      int top = 0;
      gdk_window_get_position(candidate, &left, &top);
      if (x < left || y < top || x >= left + gdk_window_get_width(candidate) ||
          y >= top + gdk_window_get_height(candidate)) {
        continue;
      }
      window = candidate;
      x -= left;
      y -= top;
      deeper = true;
      break;
    }
    g_list_free(children);
  }
  return window;
}

GdkDevice* pointerOf(GdkWindow* window) {
  return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
}

void deliver(GdkEvent* event, GdkWindow* window) {
  gdk_event_set_device(event, pointerOf(window));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void sendButton(GdkWindow* window, GdkEventType type, double x, double y) {
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.button = 1;
  event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
  deliver(event, window);
}

}  // namespace

void sendClick(Gtk::Widget& widget, double x, double y) {
  GdkWindow* window = pointerWindow(widget, x, y);
  if (window == nullptr) return;
  sendButton(window, GDK_BUTTON_PRESS, x, y);
  sendButton(window, GDK_BUTTON_RELEASE, x, y);
}

void sendDrag(Gtk::Widget& widget, double x, double y, double dx, double dy) {
  GdkWindow* window = pointerWindow(widget, x, y);
  if (window == nullptr) return;
  sendButton(window, GDK_BUTTON_PRESS, x, y);
  constexpr int kSteps = 4;
  for (int step = 1; step <= kSteps; ++step) {
    GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
    event->motion.window = GDK_WINDOW(g_object_ref(window));
    event->motion.send_event = TRUE;
    event->motion.time = GDK_CURRENT_TIME;
    event->motion.x = x + dx * step / kSteps;
    event->motion.y = y + dy * step / kSteps;
    event->motion.state = GDK_BUTTON1_MASK;
    deliver(event, window);
  }
  sendButton(window, GDK_BUTTON_RELEASE, x + dx, y + dy);
}

void sendScroll(Gtk::Widget& widget, GdkScrollDirection direction) {
  double x = -1;
  double y = -1;
  GdkWindow* window = pointerWindow(widget, x, y);
  if (window == nullptr) return;
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.window = GDK_WINDOW(g_object_ref(window));
  event->scroll.send_event = TRUE;
  event->scroll.time = GDK_CURRENT_TIME;
  event->scroll.x = x;
  event->scroll.y = y;
  event->scroll.direction = direction;
  deliver(event, window);
}

void typeKeys(Gtk::Window& window, const std::string& text) {
  for (gunichar character : Glib::ustring(text)) sendKey(window, gdk_unicode_to_keyval(character));
}

void sendFocusChange(Gtk::Window& window, bool in) {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
  if (gdkWindow == nullptr) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow));
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = GDK_WINDOW(g_object_ref(gdkWindow));
  focus->focus_change.send_event = TRUE;
  focus->focus_change.in = in;
  gdk_event_set_device(focus, gdk_seat_get_keyboard(seat));
  gtk_main_do_event(focus);
  gdk_event_free(focus);
}

}  // namespace vorn::test
