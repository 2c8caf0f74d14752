// AvatarScreen: the creator's avatar records, one of the main screen's
// destinations. It lists the records as cards that open the edit page,
// creates new empty records, lets the creator pick an installed Unity
// editor version, and prepares the editor for an avatar ("Prepare SDK").
//
//   root_ (overlay)
//   ├── refresh_ (MaterialRefresh: pull or refreshHandle_ reloads)
//   │   └── content_ (vertical; always scrollable, so a pull reaches the
//   │       │         refresh even when it is short)
//   │       ├── versionRow_  "Unity Version: " versions_ (drop-down, "" first)
//   │       │                help_ (round "?" button "SDK Help")
//   │       ├── handoffNotice_ (one line, while another program holds the
//   │       │                   key hand-off's port)
//   │       ├── empty_ (centred column)                        (no records)
//   │       │   ├── noAvatars_ "No avatars!" (large)
//   │       │   └── hint_      "Create a avatar record via the '" ⋯ "' and '" + "' buttons"
//   │       └── cards_ (CardGrid: one centred column of 500 wide cards,
//   │           │          built as they come near the view)     (records)
//   │           └── per record: "Id: " id, name (one line), "Edit", "Prepare SDK"
//   └── options_ (OptionsFloatingButton) refreshButton_ "Refresh",
//                                        createButton_ "Create avatar"
//
// The records are shared with the edit page, which changes the very object
// it is handed; a listing replaces the whole list (an open edit page keeps
// its record alive).
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entrybuffer.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/api/avatar.h"
#include "app/widgets/card_grid.h"
#include "app/widgets/material_refresh.h"
#include "app/widgets/options_floating_button.h"
#include "app/widgets/refresh_handle.h"
#include "engine/async/operation.h"
#include "engine/async/task.h"
#include "engine/state/subscription.h"
#include "engine/ui/modal_handle.h"
#include "engine/ui/page.h"

namespace vorn {

class AvatarScreen : public engine::Page {
 public:
  AvatarScreen();

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;
  void dispose() override;

  // The page's refresh action: the listing replaces the shown records.
  engine::Task<void> reload();
  const std::vector<std::shared_ptr<Avatar>>& avatars() const { return avatars_; }
  const std::vector<std::string>& unityVersions() const { return unityVersions_; }
  const std::string& selectedUnityVersion() const { return selectedUnityVersion_; }
  RefreshHandle& refreshHandle() { return refreshHandle_; }

 private:
  engine::Task<void> loadEditorNames();
  void showVersions();
  void showCards();
  std::unique_ptr<Gtk::Widget> makeCard(const std::shared_ptr<Avatar>& avatar);
  void openEditor(const std::shared_ptr<Avatar>& avatar);
  engine::Task<void> refreshAfter(engine::Operation<void> saved);
  engine::Task<void> prepareSdk(std::int64_t avatarId);
  void openCreateDialog();
  engine::Task<void> createAvatar();
  void openHelpDialog();

  std::vector<std::shared_ptr<Avatar>> avatars_;
  std::vector<std::string> unityVersions_;
  std::string selectedUnityVersion_;
  Glib::RefPtr<Gtk::EntryBuffer> commandController_;
  RefreshHandle refreshHandle_;
  // The list shown in versions_, so it is only rebuilt when it changed.
  std::vector<std::string> shownVersions_;
  bool versionsShown_ = false;
  bool fillingVersions_ = false;
  // Set by a listing: the cards are built again at the next redraw only.
  bool cardsStale_ = true;

  Gtk::Overlay root_;
  MaterialRefresh refresh_;
  Gtk::Box content_;
  Gtk::Box versionRow_;
  Gtk::Label versionLabel_;
  Gtk::ComboBoxText versions_;
  Gtk::Button help_;
  Gtk::Label helpMark_;
  Gtk::Label handoffNotice_;
  Gtk::Box empty_;
  Gtk::Label noAvatars_;
  Gtk::Box hint_;
  CardGrid cards_;
  Gtk::Button refreshButton_;
  Gtk::Button createButton_;
  OptionsFloatingButton options_;

  engine::ModalHandle dialogHandle_;
  // The account's announcements: a sign-in starts the hand-off listener
  // again, which may find its port free or held.
  engine::Subscription userSubscription_;
};

}  // namespace vorn
