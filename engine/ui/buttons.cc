#include "engine/ui/buttons.h"

#include <atkmm/object.h>
#include <gtkmm/image.h>

namespace vorn::engine {

namespace {

void styleLabelled(Gtk::Button& button, const std::string& label, const char* cssClass) {
  button.set_label(label);
  button.get_style_context()->add_class(cssClass);
}

void styleIconOnly(Gtk::Button& button, const std::string& iconName, const std::string& tooltip, const char* cssClass) {
  setButtonIcon(button, iconName);
  button.set_relief(Gtk::RELIEF_NONE);
  button.get_style_context()->add_class(cssClass);
  setButtonTooltip(button, tooltip);
}

}  // namespace

void styleElevatedButton(Gtk::Button& button, const std::string& label) {
  styleLabelled(button, label, "m3-elevated-button");
}

void styleFilledButton(Gtk::Button& button, const std::string& label) {
  styleLabelled(button, label, "m3-filled-button");
}

void styleTextButton(Gtk::Button& button, const std::string& label) {
  styleLabelled(button, label, "m3-text-button");
  button.set_relief(Gtk::RELIEF_NONE);
}

void styleLinkButton(Gtk::Button& button, const std::string& label) {
  styleTextButton(button, label);
  button.get_style_context()->add_class("m3-link-button");
}

void styleIconButton(Gtk::Button& button, const std::string& iconName, const std::string& tooltip) {
  styleIconOnly(button, iconName, tooltip, "m3-icon-button");
}

void styleFab(Gtk::Button& button, const std::string& iconName, const std::string& tooltip) {
  styleIconOnly(button, iconName, tooltip, "m3-fab");
  button.get_style_context()->add_class("circular");
}

void setButtonIcon(Gtk::Button& button, const std::string& iconName) {
  button.set_image_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  button.set_always_show_image(true);
}

void setButtonTooltip(Gtk::Button& button, const std::string& tooltip) {
  button.set_tooltip_text(tooltip);
  button.get_accessible()->set_name(tooltip);
}

Gtk::Button* makeElevatedButton(const std::string& label) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  styleElevatedButton(*button, label);
  return button;
}

Gtk::Button* makeFilledButton(const std::string& label) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  styleFilledButton(*button, label);
  return button;
}

Gtk::Button* makeTextButton(const std::string& label) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  styleTextButton(*button, label);
  return button;
}

Gtk::Button* makeIconButton(const std::string& iconName, const std::string& tooltip) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  styleIconButton(*button, iconName, tooltip);
  return button;
}

Gtk::Button* makeFab(const std::string& iconName, const std::string& tooltip) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  styleFab(*button, iconName, tooltip);
  return button;
}

}  // namespace vorn::engine
