// WidthClamp: holds one child no wider than a maximum width, centred in
// whatever room it is given. Unlike a size request, the maximum never
// widens the window: a narrow window gives the child less, down to the
// child's own minimum.
#pragma once

#include <gtkmm/bin.h>

namespace vorn::engine {

class WidthClamp : public Gtk::Bin {
 public:
  explicit WidthClamp(int maximumWidth);

  void setMaximumWidth(int width);
  int maximumWidth() const { return maximumWidth_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  // The width the child gets out of `room`.
  int childWidth(int room) const;

  int maximumWidth_;
};

}  // namespace vorn::engine
