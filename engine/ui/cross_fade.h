// CrossFade: shows one of its children and fades between them when the
// shown one changes (a Gtk::Stack with a cross-fade transition). Which one
// is shown is the stack's own business: set_visible_child(),
// get_visible_child_name().
#pragma once

#include <gtkmm/stack.h>

#include <string>

namespace vorn::engine {

class CrossFade : public Gtk::Stack {
 public:
  explicit CrossFade(unsigned durationMs = 200);

  // Adds a child under a name and shows it (makes it visible); the first
  // child added is the one shown first.
  void addChild(Gtk::Widget& child, const std::string& name);
};

}  // namespace vorn::engine
