#include "app/screens/user/upload/publishing_screen.h"

#include <glibmm/main.h>
#include <pangomm/attrlist.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "app/constants.h"
#include "app/models/api/avatar_summary.h"
#include "app/models/vrchat/publish_journal.h"
#include "app/models/vrchat/vrc_user.h"
#include "app/screens/user/upload/uploading_screen.h"
#include "app/widgets/avatar_details_failed_dialog.h"
#include "engine/json/json_reader.h"
#include "engine/platform/gtk/platform.h"
#include "engine/ui/buttons.h"
#include "engine/ui/navigator.h"

namespace vorn {
namespace {

// The column is at most this wide, and narrows to show the whole page in a
// short or narrow window, down to the smallest width that still reads.
constexpr int kColumnWidth = 560;
constexpr int kMinColumnWidth = 280;
constexpr int kColumnMargin = 16;

// Fetches the buyer's codes into the shared list, whether or not a page
// still shows them; it holds the list itself so the result has a home.
engine::Task<void> refreshCodes(std::shared_ptr<VrcCodeState> codes) {
  std::vector<VrcCode> fresh = co_await VrcCode::myCodes();
  codes->setCodes(std::move(fresh));
}

}  // namespace

PublishScreen::PublishScreen(VrcCode code)
    : code_(std::move(code)),
      codeController_(Gtk::EntryBuffer::create(code_.code)),
      root_(Gtk::ORIENTATION_VERTICAL),
      clamp_(kColumnWidth),
      column_(Gtk::ORIENTATION_VERTICAL, 16),
      codeField_(code_.code, codeController_, "Code"),
      image_(code_.avatar.id, false),
      terms_(Gtk::ORIENTATION_HORIZONTAL),
      agree_("You agree to Vrchats "),
      uploaded_("Avatar has been uploaded"),
      unfinished_("Upload not finished") {
  appBar_.scaleTitleToFit();

  image_.set_hexpand(true);
  imageCard_.add(image_);

  agree_.signal_toggled().connect([this] {
    agreed_ = agree_.get_active();
    requestRedraw();
  });
  engine::styleLinkButton(termsButton_, "Terms of service");
  if (auto* label = dynamic_cast<Gtk::Label*>(termsButton_.get_child())) {
    Pango::AttrList underlined;
    auto line = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
    underlined.insert(line);
    label->set_attributes(underlined);
  }
  // Neither awaited nor examined: the browser is the desktop's business.
  termsButton_.signal_clicked().connect(
      [] { engine::Platform::instance().urlOpener().open(settings().vrcTermsUrl).detach(); });
  terms_.pack_start(agree_, Gtk::PACK_SHRINK);
  terms_.pack_start(termsButton_, Gtk::PACK_SHRINK);

  engine::styleElevatedButton(start_, "Start upload");
  start_.set_hexpand(true);
  start_.set_sensitive(false);
  start_.signal_clicked().connect([this] { startUpload(); });

  uploaded_.get_style_context()->add_class("m3-title-medium");
  unfinished_.get_style_context()->add_class("m3-title-medium");
  engine::styleElevatedButton(finish_, "Finish upload");
  finish_.set_hexpand(true);
  finish_.signal_clicked().connect([this] { startUpload(); });

  // A readable width: the picture stays a picture, not a wall.
  clamp_.add(column_);
  column_.set_margin_top(kColumnMargin);
  column_.set_margin_bottom(kColumnMargin);
  column_.pack_start(codeField_, Gtk::PACK_SHRINK);
  column_.pack_start(imageCard_, Gtk::PACK_SHRINK);
  column_.pack_start(terms_, Gtk::PACK_SHRINK);
  column_.pack_start(start_, Gtk::PACK_SHRINK);
  column_.pack_start(uploaded_, Gtk::PACK_SHRINK);
  column_.pack_start(unfinished_, Gtk::PACK_SHRINK);
  column_.pack_start(finish_, Gtk::PACK_SHRINK);

  spinner_.set_size_request(48, 48);
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  spinner_.start();
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // Where the page must still scroll, the scroll bar stays in sight.
  scroll_.set_overlay_scrolling(false);
  scroll_.add(clamp_);
  scroll_.signal_size_allocate().connect([this](Gtk::Allocation& room) {
    // Resized after this layout pass, never inside it.
    fitColumnSoon_.disconnect();
    fitColumnSoon_ = Glib::signal_idle().connect([this, room] {
      fitColumn(room.get_height());
      return false;
    });
  });
  overlay_.add(scroll_);
  overlay_.add_overlay(spinner_);
  // The column stays usable while the indicator turns above it.
  overlay_.set_overlay_pass_through(spinner_, true);
  overlay_.set_vexpand(true);

  root_.pack_start(appBar_, Gtk::PACK_SHRINK);
  root_.pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  root_.show_all();
}

void PublishScreen::initState() {
  codes_ = vrcCodeStateProvider().watch([this] {
    requestRedraw();
    tasks().spawn(checkJournal());
  });
  tasks().spawn(getAvatarDetails());
  tasks().spawn(checkJournal());
}

engine::Task<void> PublishScreen::checkJournal() {
  const std::optional<PublishJournal> journal = co_await PublishJournals::load(code_.code);
  journalLeft_ = journal && journal->accountId == VrcUser::instance().id && journal->spendSent;
  requestRedraw();
}

void PublishScreen::redraw() {
  const std::optional<VrcCode> entry = codes_->find(code_.code);
  if (!entry) {
    closeSoon();
    return;
  }
  appBar_.setTitle(entry->avatar.name + " by " + creator_);
  codeField_.setCopiedText(entry->code);

  const bool unused = !entry->used;
  terms_.set_visible(unused);
  start_.set_visible(unused);
  uploaded_.set_visible(!unused && !journalLeft_);
  unfinished_.set_visible(!unused && journalLeft_);
  finish_.set_visible(!unused && journalLeft_);
  if (agree_.get_active() != agreed_) agree_.set_active(agreed_);
  start_.set_sensitive(agreed_);
  spinner_.set_visible(loading_);
}

// Leaving hands the upload page the codes' current state.
void PublishScreen::dispose() { refreshCodes(codes_.handle()).detach(); }

engine::Task<void> PublishScreen::getAvatarDetails() {
  const std::optional<AvatarSummary::Reply> reply = co_await AvatarSummary::fetch(code_.code);
  if (!reply || !reply->summary) {
    reportDetailsFailed();
    co_return;
  }
  // A summary without a text creator leaves the page loading.
  creator_ = engine::JsonReader(*reply->summary).object("avatar").string("creator");
  loading_ = false;
  requestRedraw();
}

void PublishScreen::reportDetailsFailed() { detailsFailedUnseen_ = !showAvatarDetailsFailed(*this); }

// Back from the uploading page: a code that left the list meanwhile closes
// the page, and a refusal that came while it was covered is shown now.
void PublishScreen::uncovered() {
  if (!codes_->find(code_.code)) {
    closeSoon();
    return;
  }
  tasks().spawn(checkJournal());
  if (detailsFailedUnseen_) reportDetailsFailed();
}

void PublishScreen::startUpload() {
  const std::optional<VrcCode> entry = codes_->find(code_.code);
  // A used code is only finished, which needs no new consent.
  if (!agreed_ && !(entry && entry->used && journalLeft_)) return;
  navigator()->push(std::make_unique<UploadingScreen>(code_.avatar.name, code_.avatar.id, code_));
}

void PublishScreen::fitColumn(int viewHeight) {
  // The height of everything but the picture, which is 4:3 of the width.
  int others = 2 * kColumnMargin;
  int shown = 0;
  for (Gtk::Widget* child : column_.get_children()) {
    if (!child->get_visible() || child == &imageCard_) continue;
    int minimum = 0;
    int natural = 0;
    child->get_preferred_height(minimum, natural);
    others += natural;
    ++shown;
  }
  others += column_.get_spacing() * shown;
  // The clamp narrows it further in a narrow window.
  clamp_.setMaximumWidth(std::clamp((viewHeight - others) * 4 / 3, kMinColumnWidth, kColumnWidth));
}

void PublishScreen::closeSoon() {
  if (closing_) return;
  closing_ = true;
  keepConnection(Glib::signal_idle().connect([this] {
    engine::Navigator* shownBy = navigator();
    if (shownBy != nullptr && shownBy->top() == this) shownBy->pop();
    closing_ = false;
    return false;
  }));
}

}  // namespace vorn
