// ProfileCreatorScreen: the creator's account on the uploader service.
// Signed out it shows the login form; signed in, the account's details with
// the editable ones in text fields, the API key (hidden until its field is
// clicked), the automatic-charge switch, the Gumroad connection, "Logout",
// and a floating button that saves the edits.
//
//   root_ (overlay)
//   ├── column_ (vertical)
//   │   ├── appBar_ "Creator Login"
//   │   └── views_ (stack)
//   │       ├── login_     LoginWidget, centred                (signed out)
//   │       └── scroller_  → details_ (centred, 500 wide)      (signed in)
//   │           ├── licence_, registered_
//   │           ├── username_, email_, apiKey_ (read-only, hidden text)
//   │           ├── gumroad_, shopify_
//   │           ├── chargeRow_ ("Auto Charge" … charge_ switch)
//   │           ├── gumroadProducts_ "View Gumroad products"
//   │           └── logout_ "Logout"
//   └── save_ (round floating button, bottom right; signed in only)
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/gesturemultipress.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <gtkmm/switch.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/widgets/login_widget.h"
#include "engine/async/operation.h"
#include "engine/async/task.h"
#include "engine/state/subscription.h"
#include "engine/ui/app_bar.h"
#include "engine/ui/page.h"
#include "engine/ui/text_field.h"

namespace vorn {

class ProfileCreatorScreen : public engine::Page {
 public:
  ProfileCreatorScreen();

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;
  void dispose() override;

  // The address of the Gumroad page where the creator lets the uploader
  // service see their products.
  static std::string gumroadProductsUrl();

 private:
  // The form's sign-in action.
  engine::Task<std::optional<std::string>> signIn(std::string username, std::string password);
  // Fills the five editors from User.
  void fillEditors();
  // Brings the signed-in view in line with User and keyRevealed_.
  void creatorInfo();
  void setKeyRevealed(bool revealed);
  // Hides the key again on a click anywhere outside its field.
  void watchClicksOutsideKey();
  void save();
  // Waits for the save (which goes on if the page is left) and tells how it
  // went.
  engine::Task<void> showSaveOutcome(engine::Operation<bool> update);

  Gtk::Overlay root_;
  Gtk::Box column_;
  engine::AppBar appBar_;
  Gtk::Stack views_;
  LoginWidget login_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box details_;
  Gtk::Label licence_;
  Gtk::Label registered_;
  engine::TextField username_;
  engine::TextField email_;
  engine::TextField apiKey_;
  engine::TextField gumroad_;
  engine::TextField shopify_;
  Gtk::Box chargeRow_;
  Gtk::Label chargeLabel_;
  Gtk::Switch charge_;
  Gtk::Button gumroadProducts_;
  Gtk::Button logout_;
  Gtk::Button save_;

  Glib::RefPtr<Gtk::GestureMultiPress> outsideClicks_;
  engine::Subscription userSubscription_;
  bool keyRevealed_ = false;
  bool showingDetails_ = false;
};

}  // namespace vorn
