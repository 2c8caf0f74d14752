#include "support/widget_finder.h"

#include <atkmm/object.h>
#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include "engine/ui/card.h"

namespace vorn::test {

namespace {

struct Walk {
  Visibility visibility;
  std::vector<Gtk::Widget*>* out;
};

void collect(GtkWidget* widget, gpointer data) {
  auto* walk = static_cast<Walk*>(data);
  if (walk->visibility == Visibility::shownOnly &&
      (!gtk_widget_get_visible(widget) || !gtk_widget_get_child_visible(widget))) {
    return;
  }
  // A stack shows only its visible child, also while it still fades or
  // slides the previous one out.
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (walk->visibility == Visibility::shownOnly && parent != nullptr && GTK_IS_STACK(parent) &&
      gtk_stack_get_visible_child(GTK_STACK(parent)) != widget) {
    return;
  }
  walk->out->push_back(Glib::wrap(widget));
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &collect, data);
}

// A label inside a button stands for the button.
Gtk::Widget* clickableOwner(Gtk::Widget* widget) {
  for (Gtk::Widget* node = widget; node != nullptr; node = node->get_parent()) {
    if (dynamic_cast<Gtk::Button*>(node) != nullptr) return node;
    if (dynamic_cast<engine::Card*>(node) != nullptr) return widget;
  }
  return widget;
}

}  // namespace

std::vector<Gtk::Widget*> allWidgets(Gtk::Widget& root, Visibility visibility) {
  std::vector<Gtk::Widget*> widgets;
  Walk walk{visibility, &widgets};
  collect(root.gobj(), &walk);
  return widgets;
}

std::string shownText(Gtk::Widget& widget) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) return label->get_text();
  if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) return button->get_label();
  return {};
}

std::vector<Gtk::Widget*> findAllByText(Gtk::Widget& root, const std::string& text, Visibility visibility) {
  std::vector<Gtk::Widget*> found;
  for (Gtk::Widget* widget : allWidgets(root, visibility)) {
    if (!text.empty() && shownText(*widget) == text) found.push_back(widget);
  }
  return found;
}

Gtk::Widget* findByText(Gtk::Widget& root, const std::string& text, Visibility visibility) {
  auto found = findAllByText(root, text, visibility);
  return found.empty() ? nullptr : clickableOwner(found.front());
}

std::string accessibleName(Gtk::Widget& widget) {
  auto accessible = widget.get_accessible();
  return accessible ? std::string(accessible->get_name()) : std::string();
}

std::vector<Gtk::Widget*> findAllByAccessibleName(Gtk::Widget& root, const std::string& name, Visibility visibility) {
  std::vector<Gtk::Widget*> found;
  for (Gtk::Widget* widget : allWidgets(root, visibility)) {
    if (accessibleName(*widget) == name) found.push_back(widget);
  }
  return found;
}

Gtk::Widget* findByAccessibleName(Gtk::Widget& root, const std::string& name, Visibility visibility) {
  auto found = findAllByAccessibleName(root, name, visibility);
  return found.empty() ? nullptr : found.front();
}

Gtk::Entry* findEntry(Gtk::Widget& root, const std::string& name, Visibility visibility) {
  for (Gtk::Widget* widget : findAllByAccessibleName(root, name, visibility)) {
    if (auto* entry = dynamic_cast<Gtk::Entry*>(widget)) return entry;
  }
  return nullptr;
}

bool activate(Gtk::Widget& widget) {
  if (!widget.is_sensitive()) return false;
  if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) {
    // clicked() at once; the activate signal would wait for a press animation.
    button->clicked();
    return true;
  }
  if (auto* card = dynamic_cast<engine::Card*>(&widget)) {
    if (!card->clickable()) return false;
    card->activate();
    return true;
  }
  return widget.activate();
}

void typeInto(Gtk::Entry& entry, const std::string& text) {
  entry.grab_focus();
  entry.set_text(text);
  entry.set_position(-1);
}

void sendKey(Gtk::Window& window, guint keyval, GdkModifierType modifiers) {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
  if (gdkWindow == nullptr) return;
  GdkDisplay* display = gdk_window_get_display(gdkWindow);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkKeymapKey* keys = nullptr;
  gint keyCount = 0;
  guint16 keycode = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &keyCount) &&
      keyCount > 0) {
    keycode = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  // Keys go to the window the user works in. Tests run side by side on one
  // display, where the window under the pointer has the focus, so another
  // test's window may just have taken it: tell GTK this one has it again.
  if (!window.is_active()) sendFocusChange(window, true);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.state = modifiers;
    event->key.hardware_keycode = keycode;
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

}  // namespace vorn::test
