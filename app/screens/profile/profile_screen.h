// ProfileScreen: the "Profile" destination: one large card per account of
// the app, each opening that account's page on top of the main screen.
//
//   row_ (horizontal, centred, cards spread evenly)
//   ├── vrc_.card      upload icon, "VRC Login"     → ProfileUserScreen
//   └── creator_.card  pencil icon, "Creator Login" → ProfileCreatorScreen
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/card.h"
#include "engine/ui/page.h"

namespace vorn {

class ProfileScreen : public engine::Page {
 public:
  ProfileScreen();

  Gtk::Widget& widget() override { return row_; }

 private:
  struct Option {
    engine::Card card;
    Gtk::Box column{Gtk::ORIENTATION_VERTICAL, 8};
    Gtk::Image icon;
    Gtk::Label label;
  };

  // Builds one card: its icon above its label; a click pushes the page.
  void option(Option& option, const std::string& iconName, const std::string& label,
              std::function<std::unique_ptr<engine::Page>()> page);

  Gtk::Box row_;
  Option vrc_;
  Option creator_;
};

}  // namespace vorn
