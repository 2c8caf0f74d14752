#include "app/screens/creator/avatars/avatars_screen.h"

#include <atkmm/object.h>
#include <gtkmm/image.h>

#include <optional>
#include <utility>

#include "app/constants.h"
#include "app/models/api/user.h"
#include "app/screens/creator/avatars/edit_avatar_screen.h"
#include "app/screens/creator/avatars/folder_grant_dialog.h"
#include "app/screens/creator/avatars/sdk_help_dialog.h"
#include "app/screens/creator/avatars/text_colours.h"
#include "app/screens/creator/card_width.h"
#include "app/services/sdk_package.h"
#include "app/services/unity_controller.h"
#include "engine/async/operation.h"
#include "engine/platform/gtk/platform.h"
#include "engine/ui/alert_dialog.h"
#include "engine/ui/buttons.h"
#include "engine/ui/card.h"
#include "engine/ui/layout.h"
#include "engine/ui/navigator.h"

namespace vorn {
namespace {

// Every card has the same height, so the column builds only the cards near
// the view.
constexpr int kCardHeight = 140;
constexpr int kVersionsMinWidth = 200;

Gtk::Image* makeIcon(const std::string& iconName) {
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  return icon;
}

Gtk::Label* makeLabel(const std::string& text) { return Gtk::make_managed<Gtk::Label>(text); }

}  // namespace

AvatarScreen::AvatarScreen()
    : refresh_(refreshHandle_, [this] { return reload(); }),
      content_(Gtk::ORIENTATION_VERTICAL, 16),
      versionRow_(Gtk::ORIENTATION_HORIZONTAL, 8),
      versionLabel_("Unity Version: "),
      empty_(Gtk::ORIENTATION_VERTICAL, 8),
      noAvatars_("No avatars!"),
      hint_(Gtk::ORIENTATION_HORIZONTAL),
      cards_(kCreatorCardWidth + engine::kGap, kCardHeight + engine::kGap, 1),
      options_({&refreshButton_, &createButton_}) {
  versions_.get_accessible()->set_name("Unity Version");
  // Wide enough to read as a drop-down even when it holds only the empty
  // item (no editor installed yet).
  versions_.set_size_request(kVersionsMinWidth, -1);
  versions_.signal_changed().connect([this] {
    if (fillingVersions_) return;
    const std::string chosen = versions_.get_active_id();
    if (chosen == selectedUnityVersion_) return;
    selectedUnityVersion_ = chosen;
    requestRedraw();
  });
  // A question mark in a ring: the theme's question icon is a diamond that
  // reads as a broken character at this size.
  helpMark_.set_text("?");
  helpMark_.get_style_context()->add_class("m3-help-mark");
  help_.add(helpMark_);
  help_.get_style_context()->add_class("m3-icon-button");
  engine::setButtonTooltip(help_, "SDK Help");
  help_.signal_clicked().connect([this] { openHelpDialog(); });
  versionRow_.set_margin_top(16);
  engine::setHorizontalMargins(versionRow_, 16);
  versionRow_.pack_start(versionLabel_, Gtk::PACK_SHRINK);
  versionRow_.pack_start(versions_, Gtk::PACK_SHRINK);
  versionRow_.pack_start(help_, Gtk::PACK_SHRINK);

  noAvatars_.get_style_context()->add_class("m3-title-large");
  hint_.set_halign(Gtk::ALIGN_CENTER);
  hint_.pack_start(*makeLabel("Create a avatar record via the '"), Gtk::PACK_SHRINK);
  hint_.pack_start(*makeIcon("view-more-horizontal-symbolic"), Gtk::PACK_SHRINK);
  hint_.pack_start(*makeLabel("' and '"), Gtk::PACK_SHRINK);
  hint_.pack_start(*makeIcon("list-add-symbolic"), Gtk::PACK_SHRINK);
  hint_.pack_start(*makeLabel("' buttons"), Gtk::PACK_SHRINK);
  empty_.set_valign(Gtk::ALIGN_CENTER);
  empty_.set_vexpand(true);
  empty_.pack_start(noAvatars_, Gtk::PACK_SHRINK);
  empty_.pack_start(hint_, Gtk::PACK_SHRINK);

  cards_.set_hexpand(true);
  cards_.set_valign(Gtk::ALIGN_START);
  cards_.set_margin_bottom(engine::kFloatingButtonClearance);  // the last card stays clear of the options

  // Without the port, the Unity-side SDK would take its key from whoever
  // holds it; the creator is told, in one line.
  handoffNotice_.set_text("The Unity SDK cannot receive the key: another program holds port " +
                          std::to_string(settings().handoffPort));
  handoffNotice_.set_halign(Gtk::ALIGN_START);
  handoffNotice_.set_line_wrap(false);
  engine::setHorizontalMargins(handoffNotice_, 16);
  paintText(handoffNotice_, kWarningOrange);
  handoffNotice_.set_no_show_all(true);

  content_.pack_start(versionRow_, Gtk::PACK_SHRINK);
  content_.pack_start(handoffNotice_, Gtk::PACK_SHRINK);
  content_.pack_start(empty_, Gtk::PACK_EXPAND_WIDGET);
  content_.pack_start(cards_, Gtk::PACK_EXPAND_WIDGET);
  refresh_.setContent(content_);

  OptionsFloatingButton::styleOption(refreshButton_, "view-refresh-symbolic", "Refresh");
  OptionsFloatingButton::styleOption(createButton_, "list-add-symbolic", "Create avatar");
  refreshHandle_.drive(refreshButton_);
  createButton_.signal_clicked().connect([this] { openCreateDialog(); });

  root_.add(refresh_);
  root_.add_overlay(options_);
  root_.show_all();
}

void AvatarScreen::initState() {
  // The list loads with the indicator visible, once the page has been drawn.
  refreshHandle_.showAfterFirstFrame();
  commandController_ = Gtk::EntryBuffer::create(SdkHelpDialog::kCommand);
  tasks().spawn(loadEditorNames());
  userSubscription_ = userProvider().observe([this] { requestRedraw(); });
}

void AvatarScreen::dispose() {
  userSubscription_ = {};
  // The dialogs read this page's state; they go with it.
  dialogHandle_.close();
  commandController_.reset();
}

engine::Task<void> AvatarScreen::loadEditorNames() {
  // An editors folder that cannot be listed leaves only the empty item.
  try {
    std::vector<std::string> names = co_await UnityController::editorNames();
    unityVersions_ = std::move(names);
    requestRedraw();
  } catch (const std::exception&) {
  }
}

engine::Task<void> AvatarScreen::reload() {
  std::vector<Avatar> listed = co_await Avatar::getMyAvatars();
  avatars_.clear();
  for (Avatar& avatar : listed) avatars_.push_back(std::make_shared<Avatar>(std::move(avatar)));
  cardsStale_ = true;
  requestRedraw();
}

void AvatarScreen::redraw() {
  showVersions();
  handoffNotice_.set_visible(UnityController::handoffPortHeld());
  empty_.set_visible(avatars_.empty());
  cards_.set_visible(!avatars_.empty());
  showCards();
}

void AvatarScreen::showVersions() {
  if (!versionsShown_ || shownVersions_ != unityVersions_) {
    versionsShown_ = true;
    shownVersions_ = unityVersions_;
    // Emptying the list is not the creator choosing nothing.
    fillingVersions_ = true;
    versions_.remove_all();
    // The empty item first: no version chosen.
    versions_.append("", "");
    for (const std::string& version : unityVersions_) versions_.append(version, version);
    fillingVersions_ = false;
  }
  if (versions_.get_active_id() != selectedUnityVersion_ || versions_.get_active_row_number() < 0) {
    versions_.set_active_id(selectedUnityVersion_);
  }
}

void AvatarScreen::showCards() {
  if (!cardsStale_) return;
  cardsStale_ = false;
  // The builder holds the list it was given, so a listing that replaces
  // `avatars_` leaves the cards being built consistent until the next redraw.
  std::vector<std::shared_ptr<Avatar>> shown = avatars_;
  cards_.setItems(shown.size(), [this, shown](std::size_t index) { return makeCard(shown[index]); });
}

std::unique_ptr<Gtk::Widget> AvatarScreen::makeCard(const std::shared_ptr<Avatar>& avatar) {
  auto card = std::make_unique<engine::Card>();
  card->set_size_request(kCreatorCardWidth, kCardHeight);
  engine::setMargins(*card, engine::kGap / 2);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_border_width(16);
  auto* id = makeLabel("Id: " + std::to_string(avatar->id));
  id->set_halign(Gtk::ALIGN_START);
  auto* name = makeLabel(avatar->name);
  name->set_halign(Gtk::ALIGN_START);
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  name->set_single_line_mode(true);
  name->set_max_width_chars(40);
  name->set_hexpand(true);
  name->set_xalign(0);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  Gtk::Button* edit = engine::makeElevatedButton("Edit");
  edit->signal_clicked().connect([this, avatar] { openEditor(avatar); });
  Gtk::Button* prepare = engine::makeElevatedButton("Prepare SDK");
  const std::int64_t avatarId = avatar->id;
  prepare->signal_clicked().connect([this, avatarId] { tasks().spawn(prepareSdk(avatarId)); });
  buttons->pack_start(*edit, Gtk::PACK_SHRINK);
  buttons->pack_start(*prepare, Gtk::PACK_SHRINK);
  column->pack_start(*id, Gtk::PACK_SHRINK);
  column->pack_start(*name, Gtk::PACK_SHRINK);
  column->pack_start(*buttons, Gtk::PACK_SHRINK);
  card->add(*column);
  card->show_all();
  return card;
}

void AvatarScreen::openEditor(const std::shared_ptr<Avatar>& avatar) {
  auto [saved, onSaved] = engine::signalledOperation();
  navigator()->push(std::make_unique<AvatarEditScreen>(avatar, std::move(onSaved)));
  tasks().spawn(refreshAfter(std::move(saved)));
}

// The edit page's save reaches this page only while it is shown.
engine::Task<void> AvatarScreen::refreshAfter(engine::Operation<void> saved) {
  co_await std::move(saved);
  refreshHandle_.show();
}

engine::Task<void> AvatarScreen::prepareSdk(std::int64_t avatarId) {
  // The key hand-off names this avatar from now on, whatever else happens.
  UnityController::sdkAvatarId = avatarId;
  const std::string version = selectedUnityVersion_;
  if (version.empty()) co_return;

  // The package is the application's: it is downloaded and written whole
  // even if the creator leaves the page. The chooser and the editor start
  // are the page's and follow only while it is shown.
  const std::optional<std::string> package = co_await engine::startOperation(SdkPackage::download());

  const std::optional<std::string> folder =
      co_await engine::Platform::instance().fileChooser().chooseDirectory("Unity Project Folder");
  if (!folder) co_return;
  // The editor opens the folder where the host has it. A folder lent to a
  // sandboxed app through the file chooser portal may not tell where that
  // is; then the creator learns how to grant it instead.
  const std::optional<std::string> project = co_await engine::Platform::instance().sandbox().hostPath(*folder);
  if (!project) {
    dialogHandle_ = navigator()->showDialog(std::make_unique<FolderGrantDialog>(), FolderGrantDialog::options());
    co_return;
  }
  // The editor runs on its own; the page does not wait for it, and a failed
  // start is not shown.
  UnityController::openUnityProject(version, *project, package).detach();
}

void AvatarScreen::openCreateDialog() {
  auto dialog = std::make_unique<engine::AlertDialog>("Create New Avatar?",
                                                      "Do you wish to create a new avatar record for the service?");
  dialog->addButton("Yes", [this] {
    dialogHandle_.close();
    tasks().spawn(createAvatar());
  });
  dialog->addButton("No");
  dialogHandle_ = navigator()->showDialog(std::move(dialog));
}

engine::Task<void> AvatarScreen::createAvatar() {
  // The new record is made whether or not the page is still shown.
  co_await engine::startOperation(Avatar::addAvatar());
  // Refused or not, the listing shows what the service now holds.
  refreshHandle_.show();
}

void AvatarScreen::openHelpDialog() {
  dialogHandle_ =
      navigator()->showDialog(std::make_unique<SdkHelpDialog>(commandController_), SdkHelpDialog::options());
}

}  // namespace vorn
