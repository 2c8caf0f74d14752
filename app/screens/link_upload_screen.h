// LinkUploadScreen: the quick upload of the code that a deep link carried,
// shown as a full-screen dialog route. It names the VRChat account the code
// will go to, redeems the code, finds it among the buyer's codes and opens
// the uploading page; when that page closes, this one closes too.
//
//   root_ (vertical)
//   ├── appBar_ "Quick upload"                   (only while signed in)
//   └── views_ (stack)
//       ├── waiting_  spinner, centred            (restore not finished)
//       ├── column_   (centred)                   (signed in)
//       │   ├── codeCard_  the code
//       │   ├── about_ (300 wide)
//       │   │   ├── aboutText_    "You are about to redeem this code to"
//       │   │   ├── displayName_  the account's display name (large)
//       │   │   └── wrongAccount_ "If this is the wrong account …" (small)
//       │   └── uploadButton_  upload icon, "Redeem and upload"
//       └── profile_  ProfileUserScreen, to sign in here (signed out)
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/models/vrchat/vrc_code.h"
#include "engine/async/task.h"
#include "engine/state/subscription.h"
#include "engine/ui/app_bar.h"
#include "engine/ui/card.h"
#include "engine/ui/page.h"
#include "engine/ui/page_slot.h"

namespace vorn {

class LinkUploadScreen : public engine::Page {
 public:
  explicit LinkUploadScreen(std::string code);

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;
  void uncovered() override;

  const std::string& code() const { return code_; }
  const std::optional<std::int64_t>& linkedAvatarId() const { return linkedAvatarId_; }
  const std::optional<std::string>& linkedAvatarName() const { return linkedAvatarName_; }
  bool busy() const { return busy_; }

 private:
  // The avatar summary of the code: its avatar's id and name.
  engine::Task<void> getAvatarDetails();
  // The buyer's entry of this code, if the service lists it.
  engine::Task<std::optional<VrcCode>> getCode();
  // Opens the uploading page for an unused entry; false otherwise.
  bool upload(const std::optional<VrcCode>& entry);
  // "Redeem and upload": the whole action, run again at each press.
  engine::Task<void> redeemAndUpload();
  void showSignedIn();
  // While an action runs the button is inactive.
  void setBusy(bool busy);

  std::string code_;
  std::optional<std::int64_t> linkedAvatarId_;
  std::optional<std::string> linkedAvatarName_;
  bool busy_ = false;
  // The summary's refusal came while another page covered this one: its
  // dialog is shown once this page is on top again.
  bool detailsFailedUnseen_ = false;

  Gtk::Box root_;
  engine::AppBar appBar_;
  Gtk::Stack views_;
  Gtk::Spinner waiting_;
  Gtk::Box column_;
  engine::Card codeCard_;
  Gtk::Label codeLabel_;
  Gtk::Box about_;
  Gtk::Label aboutText_;
  Gtk::Label displayName_;
  Gtk::Label wrongAccount_;
  Gtk::Button uploadButton_;
  engine::PageSlot profile_;
  engine::Subscription vrcUserSubscription_;
};

}  // namespace vorn
