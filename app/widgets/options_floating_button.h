// OptionsFloatingButton: a floating round button that folds out a column
// of action buttons above itself. Only the main button opens and closes the
// fold-out; the actions leave it as it is.
//
//   OptionsFloatingButton (Gtk::Box, vertical, as small as its content;
//   │                      bottom right of an overlay, 16 from the edges)
//   ├── actions_ (cross-fade, 100 ms)
//   │   ├── closedBox_   empty, 48 × 48
//   │   └── optionsBox_  the options, top to bottom
//   └── main_ (round floating button; tooltip "Show options" / "Close
//       │      options", which is also its accessible name)
//       └── icons_ (cross-fade, 250 ms): three dots in a row / a cross
//
// The options are the page's own buttons (round floating buttons with a
// tooltip each, see makeOption); they must outlive this view.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>

#include <string>
#include <vector>

#include "engine/ui/cross_fade.h"

namespace vorn {

class OptionsFloatingButton : public Gtk::Box {
 public:
  static constexpr unsigned kActionsFadeMs = 100;
  static constexpr unsigned kIconFadeMs = 250;

  explicit OptionsFloatingButton(const std::vector<Gtk::Widget*>& options = {});

  // Appends an option at the bottom of the column.
  void addOption(Gtk::Widget& option);
  // Styles `button` as an option: a round floating button with an icon and
  // a tooltip that also names it for screen readers.
  static void styleOption(Gtk::Button& button, const std::string& iconName, const std::string& tooltip);

  bool isOpen() const { return open_; }
  // What pressing the main button does.
  void toggle();
  Gtk::Button& mainButton() { return main_; }

 private:
  void update();

  bool open_ = false;
  engine::CrossFade actions_;
  Gtk::Box closedBox_;
  Gtk::Box optionsBox_;
  Gtk::Button main_;
  engine::CrossFade icons_;
  Gtk::Image closedIcon_;
  Gtk::Image openIcon_;
};

}  // namespace vorn
