#include "app/screens/link_upload_screen.h"

#include <glibmm/markup.h>

#include <memory>
#include <utility>

#include "app/constants.h"
#include "app/models/api/avatar_summary.h"
#include "app/models/vrchat/vrc_user.h"
#include "app/screens/profile/profile_user_screen.h"
#include "app/screens/user/upload/uploading_screen.h"
#include "app/widgets/avatar_details_failed_dialog.h"
#include "app/widgets/error_sheet.h"
#include "engine/async/operation.h"
#include "engine/diagnostics/console.h"
#include "engine/json/json_reader.h"
#include "engine/ui/buttons.h"
#include "engine/ui/layout.h"
#include "engine/ui/navigator.h"

namespace vorn {

LinkUploadScreen::LinkUploadScreen(std::string code)
    : code_(std::move(code)),
      root_(Gtk::ORIENTATION_VERTICAL),
      appBar_("Quick upload"),
      column_(Gtk::ORIENTATION_VERTICAL, 24),
      codeLabel_(code_),
      about_(Gtk::ORIENTATION_VERTICAL, 4),
      aboutText_("You are about to redeem this code to"),
      wrongAccount_("If this is the wrong account return home and change logins"),
      profile_(*this) {
  waiting_.set_size_request(48, 48);
  waiting_.set_halign(Gtk::ALIGN_CENTER);
  waiting_.set_valign(Gtk::ALIGN_CENTER);
  waiting_.start();

  codeLabel_.get_style_context()->add_class("m3-title-medium");
  codeLabel_.set_selectable(true);
  engine::setMargins(codeLabel_, 16, 24);
  codeCard_.add(codeLabel_);
  codeCard_.set_halign(Gtk::ALIGN_CENTER);

  // At most 300 wide: the lines wrap inside that width instead of widening it.
  for (Gtk::Label* line : {&aboutText_, &displayName_, &wrongAccount_}) {
    line->set_line_wrap(true);
    line->set_justify(Gtk::JUSTIFY_CENTER);
    line->set_max_width_chars(1);
    about_.pack_start(*line, Gtk::PACK_SHRINK);
  }
  displayName_.get_style_context()->add_class("m3-title-large");
  wrongAccount_.set_markup("<small>" + Glib::Markup::escape_text(wrongAccount_.get_text()) + "</small>");
  about_.set_size_request(300, -1);
  about_.set_halign(Gtk::ALIGN_CENTER);

  engine::styleElevatedButton(uploadButton_, "Redeem and upload");
  engine::setButtonIcon(uploadButton_, "document-send-symbolic");
  uploadButton_.set_halign(Gtk::ALIGN_CENTER);
  uploadButton_.set_sensitive(false);
  uploadButton_.signal_clicked().connect([this] { tasks().spawn(redeemAndUpload()); });

  column_.set_halign(Gtk::ALIGN_CENTER);
  column_.set_valign(Gtk::ALIGN_CENTER);
  column_.pack_start(codeCard_, Gtk::PACK_SHRINK);
  column_.pack_start(about_, Gtk::PACK_SHRINK);
  column_.pack_start(uploadButton_, Gtk::PACK_SHRINK);

  views_.add(waiting_, "waiting");
  views_.add(column_, "column");
  views_.add(profile_, "profile");
  views_.set_vexpand(true);
  root_.pack_start(appBar_, Gtk::PACK_SHRINK);
  root_.pack_start(views_, Gtk::PACK_EXPAND_WIDGET);
  root_.show_all();
  appBar_.set_visible(false);
}

void LinkUploadScreen::initState() {
  vrcUserSubscription_ = vrcUserProvider().observe([this] { requestRedraw(); });
  tasks().spawn(getAvatarDetails());
}

void LinkUploadScreen::redraw() {
  const VrcUser& user = vrcUserProvider();
  const bool signedIn = user.loaded && user.loggedIn;
  appBar_.set_visible(user.loggedIn);
  uploadButton_.set_sensitive(!busy_ && linkedAvatarId_.has_value() && linkedAvatarName_.has_value());

  if (!user.loaded) {
    views_.set_visible_child(waiting_);
  } else if (signedIn) {
    showSignedIn();
    views_.set_visible_child(column_);
  } else {
    // The buyer signs in right here; the page redraws with the column after.
    if (profile_.page() == nullptr) profile_.setPage(std::make_unique<ProfileUserScreen>());
    views_.set_visible_child(profile_);
  }
}

void LinkUploadScreen::setBusy(bool busy) {
  busy_ = busy;
  requestRedraw();
}

void LinkUploadScreen::showSignedIn() {
  displayName_.set_text(vrcUserProvider().displayName);
  // The sign-in page has done its work; it starts afresh if it is needed again.
  if (profile_.page() != nullptr) profile_.setPage(nullptr);
}

engine::Task<void> LinkUploadScreen::getAvatarDetails() {
  const std::optional<AvatarSummary::Reply> reply = co_await AvatarSummary::fetch(code_);
  if (!reply) {
    detailsFailedUnseen_ = !showAvatarDetailsFailed(*this);
    co_return;
  }
  // Diagnosis only.
  engine::consoleLine(code_);
  engine::consoleLine(std::to_string(reply->status));
  if (!reply->summary) {
    detailsFailedUnseen_ = !showAvatarDetailsFailed(*this);
    co_return;
  }
  const engine::JsonReader avatar = engine::JsonReader(*reply->summary).object("avatar");
  std::optional<std::int64_t> id = avatar.optionalInteger("id");
  std::optional<std::string> name = avatar.optionalString("name");
  linkedAvatarId_ = id;
  linkedAvatarName_ = std::move(name);
  requestRedraw();
}

void LinkUploadScreen::uncovered() {
  if (detailsFailedUnseen_) detailsFailedUnseen_ = !showAvatarDetailsFailed(*this);
}

engine::Task<std::optional<VrcCode>> LinkUploadScreen::getCode() {
  const std::vector<VrcCode> codes = co_await VrcCode::myCodes();
  for (const VrcCode& entry : codes) {
    if (entry.code == code_) co_return entry;
  }
  co_return std::nullopt;
}

bool LinkUploadScreen::upload(const std::optional<VrcCode>& entry) {
  if (!entry || entry->used) return false;
  engine::Navigator* shownBy = navigator();
  // The button needs both, so they are known.
  if (shownBy == nullptr || !linkedAvatarId_ || !linkedAvatarName_) return false;
  engine::RouteOptions options;
  // This page is beneath the uploading page, so it is still there when that
  // one closes (after success or "Exit"): it closes as well.
  options.onPopped = [this, shownBy] {
    if (shownBy->top() == this) shownBy->pop();
  };
  shownBy->push(std::make_unique<UploadingScreen>(*linkedAvatarName_, *linkedAvatarId_, *entry), std::move(options));
  return true;
}

engine::Task<void> LinkUploadScreen::redeemAndUpload() {
  // One action at a time: a second press while the first still looks for the
  // code would open a second uploading page and publish the avatar twice.
  if (busy_) co_return;
  setBusy(true);
  struct Done {
    LinkUploadScreen* page;
    ~Done() { page->setBusy(false); }
  } done{this};

  // A refusal is not the end: a code this buyer redeemed earlier and has not
  // used is published all the same.
  const bool redeemed = co_await engine::startOperation(VrcCode::redeem(code_));
  const std::optional<VrcCode> entry = co_await getCode();
  const bool uploading = upload(entry);
  if (redeemed || uploading || navigator()->top() != this) co_return;
  navigator()->showBottomSheet(std::make_unique<ErrorSheet>("Unable to process upload"));
}

}  // namespace vorn
