#include "engine/ui/width_clamp.h"

#include <algorithm>

namespace vorn::engine {

WidthClamp::WidthClamp(int maximumWidth) : maximumWidth_(maximumWidth) { set_has_window(false); }

void WidthClamp::setMaximumWidth(int width) {
  if (width == maximumWidth_) return;
  maximumWidth_ = width;
  queue_resize();
}

Gtk::SizeRequestMode WidthClamp::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void WidthClamp::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible()) return;
  child->get_preferred_width(minimum, natural);
  natural = std::max(minimum, std::min(natural, maximumWidth_));
}

void WidthClamp::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible()) return;
  child->get_preferred_height_for_width(childWidth(width), minimum, natural);
}

void WidthClamp::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int ignored = 0;
  int width = 0;
  get_preferred_width_vfunc(ignored, width);
  get_preferred_height_for_width_vfunc(width, minimum, natural);
}

void WidthClamp::get_preferred_width_for_height_vfunc(int /*height*/, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void WidthClamp::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible()) return;
  const int width = childWidth(allocation.get_width());
  Gtk::Allocation inner(allocation.get_x() + (allocation.get_width() - width) / 2, allocation.get_y(), width,
                        allocation.get_height());
  child->size_allocate(inner);
}

int WidthClamp::childWidth(int room) const {
  int minimum = 0;
  int natural = 0;
  if (const Gtk::Widget* child = get_child()) child->get_preferred_width(minimum, natural);
  return std::max(minimum, std::min(room, maximumWidth_));
}

}  // namespace vorn::engine
