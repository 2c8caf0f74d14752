// CrossFade: shows one of its children and fades between them when the
// shown one changes (a Gtk::Stack with a cross-fade transition).
#pragma once

#include <gtkmm/stack.h>

#include <string>

namespace vorn::engine {

class CrossFade : public Gtk::Stack {
 public:
  explicit CrossFade(unsigned durationMs = 200);

  // Adds a child under a name; the first child added is shown first.
  void addChild(Gtk::Widget& child, const std::string& name);
  void showChild(const std::string& name);
  void showChild(Gtk::Widget& child);
  std::string shownChild() const { return get_visible_child_name(); }
};

}  // namespace vorn::engine
