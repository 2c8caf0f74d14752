#include "app/screens/user/upload/upload_screen.h"

#include <atkmm/object.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <utility>

#include "app/models/vrchat/vrc_user.h"
#include "app/screens/user/upload/publishing_screen.h"
#include "app/screens/user/upload/uploading_screen.h"
#include "app/widgets/avatar_discovery_card_widget.h"
#include "engine/async/operation.h"
#include "engine/ui/buttons.h"
#include "engine/ui/card.h"
#include "engine/ui/layout.h"
#include "engine/ui/navigator.h"

namespace vorn {
namespace {

// The width of a code's card; it is as high as on the discovery page.
constexpr int kCardWidth = 400;

Gtk::Label* makeLabel(const std::string& text) { return Gtk::make_managed<Gtk::Label>(text); }

// An icon in running text, named after its look so a screen reader reads
// the sentence whole (not after the button: that name is the button's).
Gtk::Image* makeIcon(const std::string& iconName, const std::string& shape) {
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  icon->get_accessible()->set_name(shape);
  return icon;
}

}  // namespace

UploadScreen::UploadScreen()
    : refresh_(refreshHandle_, [this] { return reload(); }),
      content_(Gtk::ORIENTATION_VERTICAL),
      notices_(Gtk::ORIENTATION_VERTICAL, 8),
      empty_(Gtk::ORIENTATION_VERTICAL, 8),
      noCodes_("No codes!"),
      hint_(Gtk::ORIENTATION_HORIZONTAL),
      junk_("Cant find your code?"),
      spam_("check your email junk/spam"),
      cards_(kCardWidth, AvatarDiscoveryCard::kHeight, 0, AvatarDiscoveryCard::kNarrowestWidth),
      options_({&refreshButton_, &redeemButton_}),
      sheet_([this] { return redeemFailed_; }) {
  noCodes_.get_style_context()->add_class("m3-title-large");
  hint_.set_halign(Gtk::ALIGN_CENTER);
  hint_.pack_start(*makeLabel("You can redeem them via the '"), Gtk::PACK_SHRINK);
  hint_.pack_start(*makeIcon("view-more-horizontal-symbolic", "three dots"), Gtk::PACK_SHRINK);
  hint_.pack_start(*makeLabel("' and '"), Gtk::PACK_SHRINK);
  hint_.pack_start(*makeIcon("list-add-symbolic", "plus"), Gtk::PACK_SHRINK);
  hint_.pack_start(*makeLabel("' buttons"), Gtk::PACK_SHRINK);
  for (Gtk::Label* small : {&junk_, &spam_}) small->set_markup("<small>" + small->get_text() + "</small>");
  junk_.set_margin_top(24);
  empty_.set_valign(Gtk::ALIGN_CENTER);
  empty_.set_vexpand(true);
  empty_.pack_start(noCodes_, Gtk::PACK_SHRINK);
  empty_.pack_start(hint_, Gtk::PACK_SHRINK);
  empty_.pack_start(junk_, Gtk::PACK_SHRINK);
  empty_.pack_start(spam_, Gtk::PACK_SHRINK);

  cards_.set_margin_top(16);
  // No card passes beneath the options, and the last row scrolls clear of them.
  cards_.setEndLane(engine::kFloatingButtonLane);
  cards_.set_margin_bottom(engine::kFloatingButtonClearance);

  notices_.set_halign(Gtk::ALIGN_CENTER);
  notices_.set_margin_top(16);
  notices_.set_no_show_all(true);
  content_.pack_start(notices_, Gtk::PACK_SHRINK);
  content_.pack_start(empty_, Gtk::PACK_EXPAND_WIDGET);
  content_.pack_start(cards_, Gtk::PACK_EXPAND_WIDGET);
  refresh_.setContent(content_);

  OptionsFloatingButton::styleOption(refreshButton_, "view-refresh-symbolic", "Refresh");
  OptionsFloatingButton::styleOption(redeemButton_, "list-add-symbolic", "Redeem code");
  refreshHandle_.drive(refreshButton_);
  redeemButton_.signal_clicked().connect([this] { openRedeemSheet(); });

  sheet_.signalRedeem().connect([this] { tasks().spawn(redeem()); });
  sheet_.signalClose().connect([this] { sheetHandle_.close(); });

  root_.add(refresh_);
  root_.add_overlay(options_);
  root_.show_all();
}

void UploadScreen::initState() {
  codes_ = vrcCodeStateProvider().watch([this] {
    listChanged_ = true;
    requestRedraw();
    // A finish ends with a fresh list: its notice goes.
    tasks().spawn(loadUnfinished());
  });
  tasks().spawn(loadUnfinished());
  // The list loads with the indicator visible, once the page has been drawn.
  refreshHandle_.showAfterFirstFrame();
}

void UploadScreen::redraw() {
  const std::vector<VrcCode>& codes = codes_->codes();
  empty_.set_visible(codes.empty());
  cards_.set_visible(!codes.empty());
  // The cards are built again only for a new list, not for the sheet's redraws.
  if (listChanged_) showCodes(codes);
  listChanged_ = false;
}

void UploadScreen::showCodes(const std::vector<VrcCode>& codes) {
  shownCodes_ = codes;
  cards_.setItems(shownCodes_.size(), [this](std::size_t index) -> std::unique_ptr<Gtk::Widget> {
    const VrcCode& code = shownCodes_[index];
    return std::make_unique<AvatarDiscoveryCard>(
        code.avatar.name, code.avatar.id, std::nullopt, code, [this](const VrcCode& chosen) { openCode(chosen); },
        kCardWidth);
  });
}

engine::Task<void> UploadScreen::loadUnfinished() {
  const VrcUser& user = VrcUser::instance();
  if (!user.loggedIn) co_return;
  std::vector<PublishJournal> journals = co_await PublishJournals::ofAccount(user.id);
  // Only a publish whose code may be spent needs finishing; one cut short
  // before starts again from its code's card.
  std::erase_if(journals, [](const PublishJournal& journal) { return !journal.spendSent; });
  showUnfinished(journals);
}

void UploadScreen::showUnfinished(const std::vector<PublishJournal>& journals) {
  // The notices are managed: removing one destroys it.
  for (Gtk::Widget* old : notices_.get_children()) notices_.remove(*old);
  for (const PublishJournal& journal : journals) {
    auto* card = Gtk::make_managed<engine::Card>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    engine::setMargins(*row, 12, 16);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto* title = Gtk::make_managed<Gtk::Label>("Upload not finished");
    title->get_style_context()->add_class("m3-title-medium");
    title->set_halign(Gtk::ALIGN_START);
    auto* name = Gtk::make_managed<Gtk::Label>(journal.avatar.name);
    name->set_halign(Gtk::ALIGN_START);
    texts->pack_start(*title, Gtk::PACK_SHRINK);
    texts->pack_start(*name, Gtk::PACK_SHRINK);
    auto* finish = Gtk::make_managed<Gtk::Button>();
    engine::styleElevatedButton(*finish, "Finish upload");
    finish->set_valign(Gtk::ALIGN_CENTER);
    finish->get_accessible()->set_name("Finish upload " + journal.avatar.name);
    const std::string digest = journal.codeDigest;
    finish->signal_clicked().connect([this, digest] { tasks().spawn(finishUnfinished(digest)); });
    row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    row->pack_start(*finish, Gtk::PACK_SHRINK);
    card->add(*row);
    card->show_all();
    notices_.pack_start(*card, Gtk::PACK_SHRINK);
  }
  notices_.set_visible(!journals.empty());
}

// The journal knows its code by digest only; the buyer's list has the code,
// fetched first when the page has not got it yet.
engine::Task<void> UploadScreen::finishUnfinished(std::string digest) {
  auto find = [this, &digest]() -> std::optional<VrcCode> {
    for (const VrcCode& code : codes_->codes()) {
      if (PublishJournals::digestOf(code.code) == digest) return code;
    }
    return std::nullopt;
  };
  std::optional<VrcCode> code = find();
  if (!code) {
    codes_->setCodes(co_await VrcCode::myCodes());
    code = find();
  }
  if (!code || navigator()->top() != this) co_return;
  navigator()->push(std::make_unique<UploadingScreen>(code->avatar.name, code->avatar.id, *code));
}

void UploadScreen::openCode(const VrcCode& code) { navigator()->push(std::make_unique<PublishScreen>(code)); }

// The sheet shows a widget of this page; it must not outlive it.
void UploadScreen::dispose() { sheetHandle_.close(); }

engine::Task<void> UploadScreen::reload() {
  std::vector<VrcCode> codes = co_await VrcCode::myCodes();
  codes_->setCodes(std::move(codes));
}

void UploadScreen::openRedeemSheet() {
  if (sheetHandle_.isOpen()) return;
  sheetHandle_ = navigator()->showBottomSheet(sheet_);
  sheet_.codeField().entry().grab_focus();
}

engine::Task<void> UploadScreen::redeem() {
  // A new attempt starts without the last refusal.
  redeemFailed_ = false;
  requestRedraw();
  if (!sheet_.form().validate()) co_return;

  // Sent exactly as typed, spaces included, and in full even if the buyer
  // leaves the page before the answer.
  const bool redeemed = co_await engine::startOperation(VrcCode::redeem(sheet_.codeField().text()));
  if (redeemed) {
    sheet_.form().reset();
    refreshHandle_.show();
    sheetHandle_.close();
    co_return;
  }
  redeemFailed_ = true;
  requestRedraw();
  sheet_.form().validate();
}

}  // namespace vorn
