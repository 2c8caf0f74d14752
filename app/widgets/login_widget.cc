/*
 * Builds a two-field sign-in form and runs its submissions as coroutines. Enter in a field or a
 * click on the button spawns submit(), which checks the fields through validate() and then awaits
 * the owner's action. The two share error_: submit() stores the returned message there and
 * validate() hands it to the fields.
 */
#include "app/widgets/login_widget.h"

#include <exception>
#include <utility>

#include "engine/ui/buttons.h"

namespace vorn {

LoginWidget::LoginWidget(engine::TaskScope& tasks, OnSubmit onSubmit)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16),
      tasks_(tasks),
      onSubmit_(std::move(onSubmit)),
      username_({}, "Username or email"),
      password_({}, "Password") {
  set_size_request(500, -1);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);

  username_.setIcon("mail-unread-symbolic");
  username_.setInputPurpose(Gtk::INPUT_PURPOSE_EMAIL);
  password_.setIcon("dialog-password-symbolic");
  password_.setObscured(true);
  for (engine::TextField* field : {&username_, &password_}) {
    field->setValidator([this](const std::string& text) { return validate(text); });
    // Enter submits even while a submission runs; only the button waits.
    field->signalSubmit().connect([this] { tasks_.spawn(submit()); });
    form_.add(*field);
  }
  engine::styleElevatedButton(login_, "Login");
  login_.set_hexpand(true);
  login_.signal_clicked().connect([this] { tasks_.spawn(submit()); });

  pack_start(username_, Gtk::PACK_SHRINK);
  pack_start(password_, Gtk::PACK_SHRINK);
  pack_start(login_, Gtk::PACK_SHRINK);
  show_all();
}

std::optional<std::string> LoginWidget::validate(const std::string& text) const {
  if (text.empty()) return "Empty field";
  return error_;
}

void LoginWidget::setBusy(bool busy) {
  busy_ = busy;
  login_.set_sensitive(!busy);
}

engine::Task<void> LoginWidget::submit() {
  // Must precede the check: validate() would return a leftover message for filled fields, and the
  // action would not run again.
  error_.reset();
  setBusy(true);
  if (form_.validate()) {
    try {
      std::optional<std::string> message = co_await onSubmit_(username_.text(), password_.text());
      if (message) {
        error_ = std::move(message);
        // The result is ignored; this second pass makes validate() return the new message for
        // filled fields.
        form_.validate();
      }
    } catch (const std::exception&) {
      // A failed request ends the submission; there is nothing to show.
    }
  }
  // Also reached after a failed check or a caught exception, so the button becomes usable again.
  setBusy(false);
}

void LoginWidget::reset() {
  error_.reset();
  form_.reset();
  setBusy(false);
}

}  // namespace vorn
