#include "app/widgets/verify_widget.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <memory>
#include <utility>

#include "app/models/vrchat/vrc_user.h"
#include "engine/async/operation.h"
#include "engine/ui/alert_dialog.h"
#include "engine/ui/buttons.h"
#include "engine/ui/navigator.h"

namespace vorn {
namespace {

constexpr const char* kEmailKind = "emailotp";

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The check of the code and the sign-in that completes it, as one
// operation: closing the dialog while the code is checked must not leave
// the account half signed in. Nothing when VRChat refused the code.
engine::Task<std::optional<VrcUser::LoginResult>> verifyAndSignIn(std::string kind, std::string code) {
  VrcUser& user = vrcUserProvider();
  if (!co_await user.verify(std::move(kind), std::move(code))) co_return std::nullopt;
  co_return co_await user.login(std::nullopt, std::nullopt);
}

}  // namespace

Verify::Verify(std::string kind)
    : kind_(std::move(kind)),
      kindLower_(lowerCase(kind_)),
      root_(Gtk::ORIENTATION_VERTICAL),
      card_(Gtk::ORIENTATION_VERTICAL, 16),
      title_("Vrc Verification"),
      code_("Code"),
      buttons_(Gtk::ORIENTATION_HORIZONTAL, 16) {
  const bool byEmail = kindLower_ == kEmailKind;

  card_.get_style_context()->add_class("m3-card");
  card_.get_style_context()->add_class("m3-dialog-card");
  card_.set_size_request(500, -1);
  card_.set_halign(Gtk::ALIGN_CENTER);
  card_.set_valign(Gtk::ALIGN_CENTER);

  title_.get_style_context()->add_class("m3-title-large");
  title_.set_markup("<b>" + title_.get_text() + "</b>");
  title_.set_halign(Gtk::ALIGN_START);
  text_.set_text(byEmail ? "your verification code has been sent to your email"
                         : "please input your authentication code from your selected app");
  text_.set_line_wrap(true);
  text_.set_xalign(0);

  code_.setInputPurpose(Gtk::INPUT_PURPOSE_DIGITS);
  code_.setValidator(&Verify::validateCode);
  code_.signalSubmit().connect([this] { tasks().spawn(submit()); });
  form_.add(code_);

  buttons_.set_homogeneous(true);
  if (byEmail) {
    engine::styleElevatedButton(resend_, "Resend code");
    resend_.signal_clicked().connect([this] { resendCode(); });
    buttons_.pack_start(resend_, Gtk::PACK_EXPAND_WIDGET);
  }
  engine::styleElevatedButton(verify_, "Verify");
  verify_.signal_clicked().connect([this] { tasks().spawn(submit()); });
  buttons_.pack_start(verify_, Gtk::PACK_EXPAND_WIDGET);

  card_.pack_start(title_, Gtk::PACK_SHRINK);
  card_.pack_start(text_, Gtk::PACK_SHRINK);
  card_.pack_start(code_, Gtk::PACK_SHRINK);
  card_.pack_start(buttons_, Gtk::PACK_SHRINK);
  root_.pack_start(card_, Gtk::PACK_EXPAND_PADDING);
  root_.set_hexpand(true);
  root_.set_vexpand(true);
  root_.show_all();
}

engine::DialogOptions Verify::dialogOptions() {
  engine::DialogOptions options;
  options.framed = false;
  options.transparentBarrier = true;
  // The form's page fills the window, so there is no outside to click: a
  // click beside the card must not throw the typed code away.
  options.barrierDismissible = false;
  return options;
}

std::optional<std::string> Verify::validateCode(const std::string& code) {
  if (code.empty()) return "Field cannot be empty";
  if (code.size() != 6) return "Field should only contain 6 numbers";
  // A whole decimal number, optionally signed, as a number parser reads it.
  const std::size_t start = (code[0] == '-' || code[0] == '+') ? 1 : 0;
  const bool whole = start < code.size() && std::all_of(code.begin() + static_cast<std::ptrdiff_t>(start), code.end(),
                                                        [](unsigned char c) { return std::isdigit(c) != 0; });
  if (!whole) return "Field must only be whole numbers";
  return std::nullopt;
}

// A new sign-in with the credentials still held and without the old cookie
// makes VRChat send a new code. Neither step is waited for.
void Verify::resendCode() {
  VrcUser& user = vrcUserProvider();
  user.clearCookies().detach();
  user.login(std::nullopt, std::nullopt).detach();
}

engine::Task<void> Verify::submit() {
  if (!form_.validate()) co_return;
  const std::optional<VrcUser::LoginResult> result =
      co_await engine::startOperation(verifyAndSignIn(kind_, code_.text()));
  // A refused code: the form stays open and says nothing.
  if (!result) co_return;
  engine::Navigator* opener = navigator();
  close();
  if (!result->second) co_return;
  auto notice = std::make_unique<engine::AlertDialog>("Insufficient upload permissions",
                                                      "You require a higher rank in order to upload avatars");
  notice->addButton("Close");
  opener->showDialog(std::move(notice));
}

}  // namespace vorn
