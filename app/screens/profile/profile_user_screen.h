// ProfileUserScreen: the buyer's VRChat account. Signed out it shows the
// login form (with two-factor verification in a dialog when VRChat asks for
// it); signed in, the VRChat display name and "Logout". Drawn from VrcUser
// alone, so closing and reopening the page loses nothing.
//
//   root_ (vertical)
//   ├── appBar_ "VrChat Login"
//   └── views_ (stack)
//       ├── login_     LoginWidget, centred             (signed out)
//       └── userInfo_  (centred column)                 (signed in)
//           ├── loggedInAs_ "Logged in as: " + display name
//           └── logout_     "Logout"
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <optional>
#include <string>

#include "app/widgets/login_widget.h"
#include "engine/async/task.h"
#include "engine/state/subscription.h"
#include "engine/ui/app_bar.h"
#include "engine/ui/page.h"

namespace vorn {

class ProfileUserScreen : public engine::Page {
 public:
  ProfileUserScreen();

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;

 private:
  // The form's sign-in action.
  engine::Task<std::optional<std::string>> signIn(std::string username, std::string password);
  // Brings the signed-in view in line with VrcUser.
  void userInfo();

  Gtk::Box root_;
  engine::AppBar appBar_;
  Gtk::Stack views_;
  LoginWidget login_;
  Gtk::Box userInfo_;
  Gtk::Label loggedInAs_;
  Gtk::Button logout_;
  engine::Subscription vrcUserSubscription_;
  bool showingUserInfo_ = false;
};

}  // namespace vorn
