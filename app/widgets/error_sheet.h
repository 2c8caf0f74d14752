// ErrorSheet: a bottom sheet that states a failure on the scheme's error
// container colour (the sheet's surface takes the colour, not just the text).
//
//   root_ (vertical)
//   └── text_ (.m3-title-medium, centred, wraps)
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "engine/ui/dialog_content.h"

namespace vorn {

class ErrorSheet : public engine::DialogContent {
 public:
  explicit ErrorSheet(const std::string& text);

  Gtk::Widget& widget() override { return root_; }
  void initState() override;

  // The style class the sheet's surface carries while this content is shown.
  static constexpr const char* surfaceClass = "m3-error-sheet";

 private:
  Gtk::Box root_;
  Gtk::Label text_;
};

}  // namespace vorn
