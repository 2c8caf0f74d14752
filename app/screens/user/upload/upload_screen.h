// UploadScreen: the buyer's redeemed codes, one of the main screen's
// destinations. The codes are the shared list (VrcCodeState), shown as
// avatar cards that open the publish page; the page reloads the list, and
// redeems new codes in a bottom sheet. A publish that was cut short after
// its code was spent (its journal is left) is named in a notice with
// "Finish upload", which opens the uploading page to finish it.
//
//   root_ (overlay)
//   ├── refresh_ (MaterialRefresh: pull or refreshHandle_ reloads)
//   │   └── content_ (vertical; always scrollable, so a pull reaches the
//   │       │         refresh even when it is short)
//   │       ├── notices_ (one card per unfinished publish: "Upload not finished",
//   │       │            the avatar's name, "Finish upload")
//   │       ├── empty_ (centred column)                         (no codes)
//   │       │   ├── noCodes_  "No codes!" (large)
//   │       │   ├── hint_     "You can redeem them via the '" ⋯ "' and '" + "' buttons"
//   │       │   └── junk_, spam_  "Cant find your code?" / "check your email junk/spam"
//   │       └── cards_ (CardGrid: centred wrapping rows of 400 wide cards) (codes)
//   └── options_ (OptionsFloatingButton) refreshButton_ "Refresh",
//                                        redeemButton_ "Redeem code"
//
//   sheet_ (RedeemSheet, shown in a bottom sheet; the page owns its text)
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <memory>
#include <vector>

#include "app/models/vrchat/publish_journal.h"
#include "app/models/vrchat/vrc_code_state.h"
#include "app/screens/user/upload/redeem_sheet.h"
#include "app/widgets/card_grid.h"
#include "app/widgets/material_refresh.h"
#include "app/widgets/options_floating_button.h"
#include "app/widgets/refresh_handle.h"
#include "engine/async/task.h"
#include "engine/ui/modal_handle.h"
#include "engine/ui/page.h"

namespace vorn {

class UploadScreen : public engine::Page {
 public:
  UploadScreen();

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;
  void dispose() override;

  // Fetches the buyer's codes into the shared list.
  engine::Task<void> reload();
  // The sheet's redeem action.
  engine::Task<void> redeem();
  void openRedeemSheet();

  bool redeemFailed() const { return redeemFailed_; }
  RefreshHandle& refreshHandle() { return refreshHandle_; }

 private:
  void showCodes(const std::vector<VrcCode>& codes);
  // A card's tap: the publish page of its code.
  void openCode(const VrcCode& code);
  // The publishes of this account whose journal is left, as notices.
  engine::Task<void> loadUnfinished();
  void showUnfinished(const std::vector<PublishJournal>& journals);
  engine::Task<void> finishUnfinished(std::string digest);

  engine::ScopedShared<VrcCodeState>::Watch codes_;
  bool redeemFailed_ = false;
  bool listChanged_ = true;

  RefreshHandle refreshHandle_;
  Gtk::Overlay root_;
  MaterialRefresh refresh_;
  Gtk::Box content_;
  Gtk::Box notices_;
  Gtk::Box empty_;
  Gtk::Label noCodes_;
  Gtk::Box hint_;
  Gtk::Label junk_;
  Gtk::Label spam_;
  CardGrid cards_;
  // The list the cards were built from; the grid builds them as they come near.
  std::vector<VrcCode> shownCodes_;
  Gtk::Button refreshButton_;
  Gtk::Button redeemButton_;
  OptionsFloatingButton options_;

  RedeemSheet sheet_;
  engine::ModalHandle sheetHandle_;
};

}  // namespace vorn
