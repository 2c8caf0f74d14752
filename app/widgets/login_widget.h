// LoginWidget: the user-name and password form of both profile pages. The
// owner supplies the sign-in action; the form checks that both fields are
// filled, runs the action and shows the message it hands back under every
// non-empty field until the next submission.
//
//   LoginWidget (Gtk::Box, vertical, centred, 500 wide)
//   ├── username_ (e-mail icon, hint "Username or email")
//   ├── password_ (password icon, hint "Password", text hidden)
//   └── login_    "Login", full width, insensitive while a submission runs
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/async/task_scope.h"
#include "engine/ui/form.h"
#include "engine/ui/text_field.h"

namespace vorn {

class LoginWidget : public Gtk::Box {
 public:
  // The sign-in action: an error message, or nothing when there is nothing
  // to report.
  using OnSubmit = std::function<engine::Task<std::optional<std::string>>(std::string username, std::string password)>;

  // Submissions run in `tasks` (the owning page's), so they end with it.
  LoginWidget(engine::TaskScope& tasks, OnSubmit onSubmit);

  // Runs one submission.
  engine::Task<void> submit();
  // Empty fields, no message, not busy: the form as a new sign-in sees it.
  void reset();

  bool busy() const { return busy_; }

 private:
  // Shared by both fields: an empty field is always wrong; a filled one
  // carries the message of the last failed submission, if any.
  std::optional<std::string> validate(const std::string& text) const;
  void setBusy(bool busy);

  engine::TaskScope& tasks_;
  OnSubmit onSubmit_;
  engine::Form form_;
  engine::TextField username_;
  engine::TextField password_;
  Gtk::Button login_;
  std::optional<std::string> error_;
  bool busy_ = false;
};

}  // namespace vorn
