// DrawnIcon: a symbolic icon that draws itself with cairo, in the text
// colour its style gives it (as a symbolic icon from the theme is tinted),
// at 24 × 24 (GTK's large toolbar size).
//
// The navigation rail is on the first frame, and the first icon looked up
// in the icon theme loads the theme: its index files (hicolor's alone is
// 55 KB of key file) and the theme's folders, then the picture, about a
// tenth of the way from gtk-ready to the first frame. The rail's six icons
// are simple shapes, so they are drawn here instead, under the names of the
// theme's icons they stand for; any other name is left to the theme
// (DrawnIcon::draws tells which).
//
//   go-home-symbolic         a house
//   system-search-symbolic   a magnifier
//   avatar-default-symbolic  a person
//   document-send-symbolic   an arrow up out of a tray
//   dialog-password-symbolic a key
//   system-users-symbolic    two people
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace vorn::engine {

class DrawnIcon : public Gtk::Widget {
 public:
  static constexpr int kSize = 24;

  // Whether `iconName` is one of the icons drawn here.
  static bool draws(const std::string& iconName);

  // `iconName` must be one that draws() knows.
  explicit DrawnIcon(const std::string& iconName);

  const std::string& iconName() const { return iconName_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::string iconName_;
};

}  // namespace vorn::engine
