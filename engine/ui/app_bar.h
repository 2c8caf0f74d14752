// AppBar: the bar at the top of a page.
//
//   AppBar (Gtk::Box .m3-app-bar, horizontal)
//   ├── leading_ (icon button: back arrow "Back", or "X" "Close")
//   ├── title_ (.m3-title-large, takes the free width; cut short with an
//   │           ellipsis, or scaled down to fit)
//   └── actions_ (the page's action widgets, in the order added)
//
// By default the leading button follows the route that shows the page: none
// on the first route, a close button on a full-screen dialog route, a back
// arrow otherwise. Pressing it is back navigation (Navigator::maybePop), so
// a page that refuses it stays.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace vorn::engine {

class AppBar : public Gtk::Box {
 public:
  enum class Leading { automatic, none, back, close };

  explicit AppBar(const std::string& title = {});

  void setTitle(const std::string& title);
  // From now on the title is scaled down until it fits the bar's free width,
  // instead of being cut short with an ellipsis.
  void scaleTitleToFit();
  std::string title() const { return title_.get_text(); }
  void setLeading(Leading leading);
  // Replaces what the leading button does (default: back navigation).
  void setOnLeading(std::function<void()> action);
  // Adds a widget at the end of the bar. The widget must outlive the bar.
  void addAction(Gtk::Widget& action);

  Gtk::Button& leadingButton() { return leading_; }
  Gtk::Label& titleLabel() { return title_; }

 protected:
  void on_map() override;

 private:
  void updateLeading();
  void onLeadingClicked();
  void fitTitle(int width);

  Gtk::Button leading_;
  Gtk::Label title_;
  Gtk::Box actions_;
  Leading leadingMode_ = Leading::automatic;
  std::function<void()> onLeading_;
  bool scalesTitle_ = false;
  // The width the title was last fitted to; -1 when it must be fitted again.
  int fittedWidth_ = -1;
};

}  // namespace vorn::engine
