// HomeScreen: the first destination: the product's title and slogan, a
// notice when the uploader service announces another version than the one
// running, and the line with the terms of service. Each time it starts it
// records the running version (appVersion) and, right after its first
// frame, asks the service for the current one.
//
//   root_ (vertical)
//   ├── centre_ (vertical, centred in the free space)
//   │   ├── title_   "Vorn Uploader" (bold, 72, scaled down to fit)
//   │   ├── slogan_  "Making uploading simple"
//   │   └── notice_  card: "New version available: " + version → download page
//   └── terms_ (one line, scaled down to fit)
//       ├── termsText_    "By using this app you agree to our "
//       └── termsButton_  "Terms of Service" (underlined) → terms page
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/ui/after_first_frame.h"
#include "engine/ui/card.h"
#include "engine/ui/page.h"

namespace vorn {

class HomeScreen : public engine::Page {
 public:
  // The title's and the terms line's sizes in pixels, bold and regular,
  // unless a narrow window scales them down.
  static constexpr double kTitleSize = 72;
  static constexpr double kTermsSize = 14;

  HomeScreen();

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;

 private:
  engine::Task<void> checkVersion();
  // Scales the title and the terms line down so each fits `width`; the
  // labels whose size changed.
  std::vector<Gtk::Label*> fitToWidth(int width);

  engine::AfterFirstFrame versionCheck_;
  Gtk::Box root_;
  Gtk::Box centre_;
  Gtk::Label title_;
  Gtk::Label slogan_;
  engine::Card notice_;
  Gtk::Label noticeText_;
  Gtk::Box terms_;
  Gtk::Label termsText_;
  Gtk::Button termsButton_;

  // The version the service announced, when it differs from ours.
  std::optional<std::string> availableVersion_;
  std::optional<int> fittedWidth_;  // the width last fitted to
};

}  // namespace vorn
