// RedeemSheet: the content of the upload page's redeem sheet, a rounded
// panel with the code form. The page owns it (its text is the page's code
// controller, kept between openings of the sheet) and decides what a
// redeem does; the sheet only lays out the form and reports the presses.
//
//   RedeemSheet (Gtk::Box, vertical)
//   ├── code_     "Code"; Enter redeems
//   └── buttons_  (side by side) close_ "Close", redeem_ "Redeem"
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/ui/form.h"
#include "engine/ui/text_field.h"

namespace vorn {

class RedeemSheet : public Gtk::Box {
 public:
  // `refused` tells whether the service refused the last redeem.
  explicit RedeemSheet(std::function<bool()> refused);

  // The field's check, in this order: a refusal of the service, then an
  // empty text.
  static std::optional<std::string> validateCode(bool refused, const std::string& text);

  engine::TextField& codeField() { return code_; }
  engine::Form& form() { return form_; }

  // "Redeem" pressed or Enter in the field.
  sigc::signal<void()>& signalRedeem() { return redeem_signal_; }
  // "Close" pressed.
  sigc::signal<void()>& signalClose() { return close_signal_; }

 private:
  std::function<bool()> refused_;
  engine::Form form_;
  engine::TextField code_;
  Gtk::Box buttons_;
  Gtk::Button close_;
  Gtk::Button redeem_;
  sigc::signal<void()> redeem_signal_;
  sigc::signal<void()> close_signal_;
};

}  // namespace vorn
