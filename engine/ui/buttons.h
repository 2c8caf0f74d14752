// The buttons of the theme. The make* functions return a new button owned
// by the container it is added to; the style* functions give the same look
// to a button that a page keeps as a member.
//
// Icon-only buttons carry their tooltip text as their accessible name, so a
// screen reader (and a test) finds them by it.
#pragma once

#include <gtkmm/button.h>

#include <string>

namespace vorn::engine {

void styleElevatedButton(Gtk::Button& button, const std::string& label);
void styleFilledButton(Gtk::Button& button, const std::string& label);
void styleTextButton(Gtk::Button& button, const std::string& label);
// A text button that reads as a link inside a line of text (a terms line).
void styleLinkButton(Gtk::Button& button, const std::string& label);
void styleIconButton(Gtk::Button& button, const std::string& iconName, const std::string& tooltip);
// A round floating action button with an icon.
void styleFab(Gtk::Button& button, const std::string& iconName, const std::string& tooltip);
// Changes the icon of an icon button or FAB (a toggled state).
void setButtonIcon(Gtk::Button& button, const std::string& iconName);
// Changes the tooltip and, with it, the accessible name.
void setButtonTooltip(Gtk::Button& button, const std::string& tooltip);

Gtk::Button* makeElevatedButton(const std::string& label);
Gtk::Button* makeFilledButton(const std::string& label);
Gtk::Button* makeTextButton(const std::string& label);
Gtk::Button* makeIconButton(const std::string& iconName, const std::string& tooltip);
Gtk::Button* makeFab(const std::string& iconName, const std::string& tooltip);

}  // namespace vorn::engine
