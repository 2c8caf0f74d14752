#include "engine/ui/navigation_rail.h"

#include <atkmm/object.h>
#include <glibmm/main.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "engine/ui/drawn_icon.h"

namespace vorn::engine {

NavigationRail::NavigationRail() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4) {
  get_style_context()->add_class("m3-navigation-rail");
  get_accessible()->set_role(Atk::ROLE_PAGE_TAB_LIST);
}

void NavigationRail::setDestinations(const std::vector<RailDestination>& destinations) {
  if (destinations == destinations_) return;
  // The old items may be in the middle of their own click handler (a choice
  // that changes the destinations); they are deleted once it has returned.
  auto old = std::make_shared<std::vector<std::unique_ptr<Gtk::Button>>>(std::move(items_));
  for (auto& button : *old) remove(*button);
  Glib::signal_idle().connect_once([old] {});
  items_.clear();
  destinations_ = destinations;
  for (std::size_t i = 0; i < destinations_.size(); ++i) {
    auto button = std::make_unique<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    button->get_style_context()->add_class("m3-rail-item");
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    // The rail's usual icons draw themselves, which keeps the icon theme
    // from loading for the first frame (see DrawnIcon).
    Gtk::Widget* icon = nullptr;
    if (DrawnIcon::draws(destinations_[i].iconName)) {
      icon = Gtk::make_managed<DrawnIcon>(destinations_[i].iconName);
    } else {
      auto* image = Gtk::make_managed<Gtk::Image>();
      image->set_from_icon_name(destinations_[i].iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
      icon = image;
    }
    auto* label = Gtk::make_managed<Gtk::Label>(destinations_[i].label);
    label->get_style_context()->add_class("m3-label");
    column->pack_start(*icon, Gtk::PACK_SHRINK);
    column->pack_start(*label, Gtk::PACK_SHRINK);
    button->add(*column);
    button->get_accessible()->set_name(destinations_[i].label);
    int index = static_cast<int>(i);
    button->signal_clicked().connect([this, index] { selectedSignal_.emit(index); });
    pack_start(*button, Gtk::PACK_SHRINK);
    button->show_all();
    items_.push_back(std::move(button));
  }
  markSelected();
}

void NavigationRail::setSelectedIndex(int index) {
  selected_ = index;
  markSelected();
}

Gtk::Button* NavigationRail::item(std::size_t index) { return index < items_.size() ? items_[index].get() : nullptr; }

void NavigationRail::markSelected() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto style = items_[i]->get_style_context();
    bool selected = static_cast<int>(i) == selected_;
    if (selected) {
      style->add_class("selected");
    } else {
      style->remove_class("selected");
    }
    items_[i]->get_accessible()->set_role(Atk::ROLE_PAGE_TAB);
    if (selected) {
      items_[i]->set_state_flags(Gtk::STATE_FLAG_SELECTED, false);
    } else {
      items_[i]->unset_state_flags(Gtk::STATE_FLAG_SELECTED);
    }
  }
}

}  // namespace vorn::engine
