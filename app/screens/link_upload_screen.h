// LinkUploadScreen: the quick upload of the code a deep link carried, shown
// as a full-screen dialog route.
//
//   box_ (vertical)
//   ├── appBar_ (close button)
//   └── code_  "Code: " + code
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "engine/ui/app_bar.h"
#include "engine/ui/page.h"

namespace vorn {

class LinkUploadScreen : public engine::Page {
 public:
  explicit LinkUploadScreen(std::string code);

  Gtk::Widget& widget() override { return box_; }
  const std::string& code() const { return code_; }

 private:
  std::string code_;
  Gtk::Box box_;
  engine::AppBar appBar_;
  Gtk::Label codeLabel_;
};

}  // namespace vorn
