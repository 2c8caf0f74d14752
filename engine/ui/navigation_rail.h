// NavigationRail: the column of destinations at the left of the window.
//
//   NavigationRail (Gtk::Box .m3-navigation-rail, vertical)
//   └── one button per destination (.m3-rail-item, .selected when chosen):
//       icon above label
//
// Each item is a button named by its label, so it is reached with Tab and
// chosen with Enter or Space like any button. Choosing an item emits
// signalSelected() with its position; the owner decides what is selected.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn::engine {

struct RailDestination {
  std::string iconName;
  std::string label;
  bool operator==(const RailDestination&) const = default;
};

class NavigationRail : public Gtk::Box {
 public:
  NavigationRail();

  // Replaces the destinations; the same list again changes nothing.
  void setDestinations(const std::vector<RailDestination>& destinations);
  const std::vector<RailDestination>& destinations() const { return destinations_; }
  // Marks one destination; an index out of range marks none.
  void setSelectedIndex(int index);
  int selectedIndex() const { return selected_; }

  sigc::signal<void(int)>& signalSelected() { return selectedSignal_; }
  // The item of a destination, for tests and focus handling.
  Gtk::Button* item(std::size_t index);

 private:
  void markSelected();

  std::vector<RailDestination> destinations_;
  std::vector<std::unique_ptr<Gtk::Button>> items_;
  int selected_ = -1;
  sigc::signal<void(int)> selectedSignal_;
};

}  // namespace vorn::engine
