#include "engine/ui/card.h"

#include <atkmm/object.h>
#include <gdk/gdkkeysyms.h>

namespace vorn::engine {

Card::Card() {
  get_style_context()->add_class("m3-card");
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_PRESS_MASK);
}

void Card::setOnActivate(std::function<void()> action) {
  action_ = std::move(action);
  set_can_focus(clickable());
  get_accessible()->set_role(clickable() ? Atk::ROLE_PUSH_BUTTON : Atk::ROLE_PANEL);
}

void Card::setAccessibleName(const std::string& name) { get_accessible()->set_name(name); }

void Card::activate() {
  // A copy: the action may replace itself or close the page holding the card.
  if (auto action = action_) action();
}

bool Card::on_button_press_event(GdkEventButton* event) {
  if (!clickable() || event->button != 1 || event->type != GDK_BUTTON_PRESS)
    return Surface::on_button_press_event(event);
  pressed_ = true;
  grab_focus();
  return true;
}

bool Card::on_button_release_event(GdkEventButton* event) {
  if (!clickable() || event->button != 1) return Surface::on_button_release_event(event);
  bool wasPressed = pressed_;
  pressed_ = false;
  // Only a release inside the card that it also saw pressed counts.
  bool inside = event->x >= 0 && event->y >= 0 && event->x < get_allocated_width() && event->y < get_allocated_height();
  if (wasPressed && inside) activate();
  return true;
}

bool Card::on_key_press_event(GdkEventKey* event) {
  if (clickable()) {
    switch (event->keyval) {
      case GDK_KEY_Return:
      case GDK_KEY_KP_Enter:
      case GDK_KEY_ISO_Enter:
      case GDK_KEY_space:
      case GDK_KEY_KP_Space:
        activate();
        return true;
      default:
        break;
    }
  }
  return Surface::on_key_press_event(event);
}

bool Card::on_focus(Gtk::DirectionType direction) {
  // A focusable container would otherwise keep Tab for itself and never
  // pass it on to its children.
  if (!clickable()) return Surface::on_focus(direction);
  Gtk::Widget* child = get_child();
  const bool forward = direction == Gtk::DIR_TAB_FORWARD || direction == Gtk::DIR_DOWN || direction == Gtk::DIR_RIGHT;
  auto intoChild = [&] { return child != nullptr && child->child_focus(direction); };
  if (has_focus()) return forward && intoChild();
  if (get_focus_child() != nullptr) {
    if (intoChild()) return true;
    if (forward) return false;
    grab_focus();
    return true;
  }
  if (!forward && intoChild()) return true;
  grab_focus();
  return true;
}

bool Card::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  bool handled = Surface::on_draw(cr);
  // Over the content, so a picture filling the card cannot hide it.
  if (clickable() && has_visible_focus()) {
    get_style_context()->render_focus(cr, 0, 0, get_allocated_width(), get_allocated_height());
  }
  return handled;
}

}  // namespace vorn::engine
