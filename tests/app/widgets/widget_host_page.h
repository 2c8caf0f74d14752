// A bare page for widget tests: a vertical box, with an overlay that fills
// it, to put the widget under test in.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>

#include "engine/ui/page.h"

namespace vorn::test {

class WidgetHostPage : public engine::Page {
 public:
  WidgetHostPage() : box_(Gtk::ORIENTATION_VERTICAL) {
    overlay_.add(box_);
    overlay_.show_all();
  }
  Gtk::Widget& widget() override { return overlay_; }
  Gtk::Box& box() { return box_; }
  Gtk::Overlay& overlay() { return overlay_; }

 private:
  Gtk::Overlay overlay_;
  Gtk::Box box_;
};

}  // namespace vorn::test
