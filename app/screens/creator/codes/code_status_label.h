// CodeStatusLabel: "Used" in green or "Unused" in red, the state of one code
// on the avatar codes page and the lookup page.
#pragma once

#include <gtkmm/label.h>

namespace vorn {

class CodeStatusLabel : public Gtk::Label {
 public:
  explicit CodeStatusLabel(bool used = false);

  void setUsed(bool used);
  bool used() const { return used_; }

 private:
  bool used_ = false;
};

}  // namespace vorn
