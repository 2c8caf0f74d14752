// Verify: the dialog that asks for the code of VRChat's two-factor
// verification, checks it with VrcUser and completes the sign-in. It closes
// itself: on success, or to make way for the permissions notice when the
// account may not upload avatars.
//
//   card_ (.m3-card.m3-dialog-card, 500 wide; the dialog is transparent
//   │      around it)
//   ├── title_    "Vrc Verification"
//   ├── text_     where the code comes from (e-mail or authenticator app)
//   ├── code_     "Code", digits; Enter verifies
//   └── buttons_  (equal widths) ["Resend code" (e-mail only)] "Verify"
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/ui/dialog_content.h"
#include "engine/ui/form.h"
#include "engine/ui/modal_options.h"
#include "engine/ui/text_field.h"

namespace vorn {

class Verify : public engine::DialogContent {
 public:
  // `kind` as VRChat reported it; it is sent as given.
  explicit Verify(std::string kind);

  Gtk::Widget& widget() override { return root_; }

  // How the dialog is opened: no frame and no dimming, the card draws itself.
  static engine::DialogOptions dialogOptions();

  // The code's check, in this order: filled, six characters, a whole number.
  static std::optional<std::string> validateCode(const std::string& code);

  // Runs one verification.
  engine::Task<void> submit();

 private:
  void resendCode();

  std::string kind_;
  std::string kindLower_;
  engine::Form form_;
  Gtk::Box root_;
  Gtk::Box card_;
  Gtk::Label title_;
  Gtk::Label text_;
  engine::TextField code_;
  Gtk::Box buttons_;
  Gtk::Button resend_;
  Gtk::Button verify_;
};

}  // namespace vorn
