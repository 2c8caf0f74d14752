// ComingSoonScreen: stands in for a destination whose page is not there
// yet, saying what it will hold.
//
//   root_ (vertical)
//   ├── appBar_  the destination's name
//   └── text_    what the page will offer (centred)
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "engine/ui/app_bar.h"
#include "engine/ui/page.h"

namespace vorn {

class ComingSoonScreen : public engine::Page {
 public:
  ComingSoonScreen(const std::string& title, const std::string& text);

  Gtk::Widget& widget() override { return root_; }

 private:
  Gtk::Box root_;
  engine::AppBar appBar_;
  Gtk::Label text_;
};

}  // namespace vorn
