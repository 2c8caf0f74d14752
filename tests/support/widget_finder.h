// Finding and driving widgets in page tests.
//
//   auto* login = vorn::test::findByText(window, "Login");
//   vorn::test::typeInto(*vorn::test::findEntry(window, "Password"), "secret");
//   vorn::test::activate(*login);
//
// Searches walk the whole tree below a root, internal children included, and
// by default see only what is shown: a widget that is hidden, or a page of a
// stack that is not the visible one, is skipped with everything below it.
#pragma once

#include <gdk/gdk.h>
#include <gtkmm/entry.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "support/input_events.h"

namespace vorn::test {

enum class Visibility { shownOnly, all };

// Every widget below `root` (root included), depth first.
std::vector<Gtk::Widget*> allWidgets(Gtk::Widget& root, Visibility visibility = Visibility::shownOnly);

// Widgets that show `text` exactly: a label's text, a button's label.
std::vector<Gtk::Widget*> findAllByText(Gtk::Widget& root, const std::string& text,
                                        Visibility visibility = Visibility::shownOnly);
// The first of them; for a label inside a button, the button.
Gtk::Widget* findByText(Gtk::Widget& root, const std::string& text, Visibility visibility = Visibility::shownOnly);

// Widgets whose name on the accessibility bus is `name`.
std::vector<Gtk::Widget*> findAllByAccessibleName(Gtk::Widget& root, const std::string& name,
                                                  Visibility visibility = Visibility::shownOnly);
Gtk::Widget* findByAccessibleName(Gtk::Widget& root, const std::string& name,
                                  Visibility visibility = Visibility::shownOnly);

// The entry named `name` (a text field's label or hint).
Gtk::Entry* findEntry(Gtk::Widget& root, const std::string& name, Visibility visibility = Visibility::shownOnly);

template <typename T>
std::vector<T*> findAllByType(Gtk::Widget& root, Visibility visibility = Visibility::shownOnly) {
  std::vector<T*> found;
  for (Gtk::Widget* widget : allWidgets(root, visibility)) {
    if (auto* typed = dynamic_cast<T*>(widget)) found.push_back(typed);
  }
  return found;
}

template <typename T>
T* findByType(Gtk::Widget& root, Visibility visibility = Visibility::shownOnly) {
  auto found = findAllByType<T>(root, visibility);
  return found.empty() ? nullptr : found.front();
}

// The name of `widget` on the accessibility bus.
std::string accessibleName(Gtk::Widget& widget);
// The text a widget shows: a label's text or a button's label; empty else.
std::string shownText(Gtk::Widget& widget);

// Clicks a button (toggles a check box), activates a card, or activates any
// other widget (Enter in an entry). False when the widget cannot be
// activated or is insensitive.
bool activate(Gtk::Widget& widget);
// Replaces the text of an entry, as if typed.
void typeInto(Gtk::Entry& entry, const std::string& text);

// A real key press and release, delivered through GTK as if it came from
// the display (clicks and drags: see input_events.h).
void sendKey(Gtk::Window& window, guint keyval, GdkModifierType modifiers = GdkModifierType(0));

}  // namespace vorn::test
