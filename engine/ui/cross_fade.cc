#include "engine/ui/cross_fade.h"

namespace vorn::engine {

CrossFade::CrossFade(unsigned durationMs) {
  set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  set_transition_duration(durationMs);
  // Keeps the size of the shown child, so a small closed state stays small.
  set_homogeneous(false);
  set_interpolate_size(true);
}

void CrossFade::addChild(Gtk::Widget& child, const std::string& name) {
  add(child, name);
  child.show();
}

}  // namespace vorn::engine
