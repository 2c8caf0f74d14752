#include "app/screens/creator/codes/codes_screen.h"

#include <gdk/gdkkeysyms.h>

#include <utility>

#include "app/screens/creator/codes/avatar_codes_screen.h"
#include "app/screens/creator/codes/lookup_code_screen.h"
#include "app/widgets/error_sheet.h"
#include "engine/async/operation.h"
#include "engine/ui/buttons.h"
#include "engine/ui/card.h"
#include "engine/ui/layout.h"
#include "engine/ui/modal_options.h"
#include "engine/ui/navigator.h"

namespace vorn {
namespace {

constexpr int kBelowSearchBar = 65;
constexpr int kRowWidth = 400;
constexpr int kRowHeight = 64;
constexpr int kLimitFieldWidth = 50;

// The keys with which the slider moves; their release ends a move made by
// keyboard, as letting go of the mouse ends a drag.
bool movesSlider(guint key) {
  switch (key) {
    case GDK_KEY_Left:
    case GDK_KEY_Right:
    case GDK_KEY_Up:
    case GDK_KEY_Down:
    case GDK_KEY_KP_Left:
    case GDK_KEY_KP_Right:
    case GDK_KEY_KP_Up:
    case GDK_KEY_KP_Down:
    case GDK_KEY_Home:
    case GDK_KEY_End:
    case GDK_KEY_KP_Home:
    case GDK_KEY_KP_End:
    case GDK_KEY_Page_Up:
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Up:
    case GDK_KEY_KP_Page_Down:
      return true;
    default:
      return false;
  }
}

}  // namespace

CodesScreen::CodesScreen()
    : refresh_(
          refreshHandle_, [this] { return refreshCodes(); }, kDisplacement),
      content_(Gtk::ORIENTATION_VERTICAL),
      empty_(Gtk::ORIENTATION_VERTICAL, engine::kGap),
      noAvatars_("No avatars exist!"),
      hint_("Goto the avatar tab and create one"),
      listing_(Gtk::ORIENTATION_VERTICAL, engine::kGap),
      limitRow_(Gtk::ORIENTATION_HORIZONTAL, 8),
      limitField_("Limit"),
      slider_(Gtk::Adjustment::create(CodeLimit::kInitial, CodeLimit::kMinimum, CodeLimit::kMaximum, 1, 10, 0)),
      line_(Gtk::ORIENTATION_HORIZONTAL),
      rows_(kRowWidth + engine::kGap, kRowHeight + engine::kGap),
      searchBar_("", "Code") {
  noAvatars_.get_style_context()->add_class("m3-title-large");
  empty_.set_valign(Gtk::ALIGN_CENTER);
  empty_.set_halign(Gtk::ALIGN_CENTER);
  empty_.set_vexpand(true);
  empty_.pack_start(noAvatars_, Gtk::PACK_SHRINK);
  empty_.pack_start(hint_, Gtk::PACK_SHRINK);

  // The limit: a small numeric field and the slider beside it.
  limitField_.setInputPurpose(Gtk::INPUT_PURPOSE_NUMBER);
  limitField_.entry().set_alignment(0.5);
  limitField_.entry().set_width_chars(3);
  limitField_.set_size_request(kLimitFieldWidth, -1);
  limitField_.set_hexpand(false);
  limitField_.entry().set_hexpand(false);
  limitField_.signalChanged().connect([this] { onLimitEdited(); });
  slider_.set_draw_value(false);
  slider_.set_hexpand(true);
  slider_.set_valign(Gtk::ALIGN_END);
  slider_.get_accessible()->set_name("Limit");
  slider_.signal_value_changed().connect([this] { onSliderMoved(); });
  slider_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_PRESS_MASK | Gdk::KEY_RELEASE_MASK |
                     Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
  slider_.signal_button_release_event().connect([this](GdkEventButton*) { return onSliderReleased(); }, false);
  slider_.signal_key_release_event().connect(
      [this](GdkEventKey* event) { return movesSlider(event->keyval) && sliderMoved_ && onSliderReleased(); }, false);
  // The wheel moves the slider from within the scroll event; a press of a
  // button or key starts a move of another kind.
  slider_.signal_scroll_event().connect([this](GdkEventScroll*) { return startMove(true); }, false);
  slider_.signal_button_press_event().connect([this](GdkEventButton*) { return startMove(false); }, false);
  slider_.signal_key_press_event().connect([this](GdkEventKey*) { return startMove(false); }, false);
  limitRow_.pack_start(limitField_, Gtk::PACK_SHRINK);
  limitRow_.pack_start(slider_, Gtk::PACK_EXPAND_WIDGET);

  line_.get_style_context()->add_class("m3-rail-divider");
  line_.set_size_request(-1, 1);

  rows_.set_hexpand(true);
  rows_.set_margin_bottom(engine::kFloatingButtonClearance);  // the last row stays clear of "Refresh"

  listing_.set_margin_top(kBelowSearchBar);
  engine::setHorizontalMargins(listing_, engine::kGap);
  listing_.pack_start(limitRow_, Gtk::PACK_SHRINK);
  listing_.pack_start(line_, Gtk::PACK_SHRINK);
  listing_.pack_start(rows_, Gtk::PACK_SHRINK);

  content_.pack_start(empty_, Gtk::PACK_EXPAND_WIDGET);
  content_.pack_start(listing_, Gtk::PACK_SHRINK);
  refresh_.setContent(content_);

  // Across the top, over the list.
  searchBar_.setIcon("system-search-symbolic");
  searchBar_.set_valign(Gtk::ALIGN_START);
  searchBar_.set_halign(Gtk::ALIGN_FILL);
  engine::setMargins(searchBar_, 8);
  searchBar_.signalSubmit().connect([this] { tasks().spawn(search()); });

  engine::styleFab(refreshButton_, "view-refresh-symbolic", "Refresh");
  engine::floatAtBottomEnd(refreshButton_, engine::kGap);
  refreshHandle_.drive(refreshButton_);

  root_.add(refresh_);
  root_.add_overlay(searchBar_);
  root_.add_overlay(refreshButton_);
  root_.show_all();
}

void CodesScreen::initState() {
  setLimitText(std::to_string(limit_.rounded()));
  // The first load runs with the indicator visible, once the page is drawn.
  refreshHandle_.showAfterFirstFrame();
}

void CodesScreen::redraw() {
  const bool hasAvatars = !avatars_.empty();
  empty_.set_visible(!hasAvatars);
  listing_.set_visible(hasAvatars);
  updatingLimit_ = true;
  slider_.set_value(limit_.value());
  updatingLimit_ = false;
  if (rowsStale_) showContent();
}

// The builder holds the list it was given, so rows built later match the
// count given here.
void CodesScreen::showContent() {
  rowsStale_ = false;
  std::shared_ptr<const std::vector<std::shared_ptr<AvatarCodeList>>> shown =
      std::make_shared<const std::vector<std::shared_ptr<AvatarCodeList>>>(avatars_);
  rows_.setItems(shown->size(), [this, shown](std::size_t index) { return makeAvatarRow((*shown)[index]); });
}

std::unique_ptr<Gtk::Widget> CodesScreen::makeAvatarRow(const std::shared_ptr<AvatarCodeList>& avatar) {
  auto card = std::make_unique<engine::Card>();
  card->set_size_request(kRowWidth, kRowHeight);
  engine::setMargins(*card, engine::kGap / 2);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  engine::setHorizontalMargins(*row, engine::kGap);

  auto* count = Gtk::make_managed<Gtk::Label>();
  count->set_text(std::to_string(avatar->count));
  count->get_style_context()->add_class("m3-hint-text");
  auto* name = Gtk::make_managed<Gtk::Label>(avatar->name);
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  name->set_single_line_mode(true);
  name->set_xalign(0);
  name->set_tooltip_text(avatar->name);
  auto* newCode = Gtk::make_managed<Gtk::Button>();
  engine::styleElevatedButton(*newCode, "New Code");
  newCode->signal_clicked().connect([this, avatar] { tasks().spawn(this->newCode(avatar)); });
  auto* view = Gtk::make_managed<Gtk::Button>();
  engine::styleElevatedButton(*view, "View");
  view->signal_clicked().connect([this, avatar] { this->view(avatar); });

  row->pack_start(*count, Gtk::PACK_SHRINK);
  row->pack_start(*name, Gtk::PACK_EXPAND_WIDGET);
  row->pack_start(*newCode, Gtk::PACK_SHRINK);
  row->pack_start(*view, Gtk::PACK_SHRINK);
  row->set_valign(Gtk::ALIGN_CENTER);
  card->add(*row);
  card->show_all();
  return card;
}

engine::Task<void> CodesScreen::refreshCodes() {
  std::vector<std::shared_ptr<AvatarCodeList>> avatars = co_await Code::getCodes(limit_.sent());
  avatars_ = std::move(avatars);
  rowsStale_ = true;
  requestRedraw();
}

engine::Task<void> CodesScreen::search() {
  // As typed: the request keeps it one path segment whatever it holds.
  std::shared_ptr<Code> code = co_await Code::lookupCode(searchBar_.text());
  if (!code) {
    engine::BottomSheetOptions options;
    options.transparentBarrier = true;
    navigator()->showBottomSheet(std::make_unique<ErrorSheet>("Failed to obtain code information"), options);
    co_return;
  }
  const std::string avatarName = code->avatarName.value_or("");
  LookupCodeScreen::open(*navigator(), std::move(code), avatarName, reloadOnBack());
}

namespace {

// Generates a code and reads it back: nothing when either step is refused.
// One operation of the application, so a code made is never lost halfway.
engine::Task<std::shared_ptr<Code>> makeCode(std::shared_ptr<AvatarCodeList> avatar) {
  std::optional<std::string> made = co_await avatar->generateNewCode();
  if (!made) co_return nullptr;
  co_return co_await Code::lookupCode(*made);
}

}  // namespace

// Silent on every failure: a code that was not made, or cannot be read
// back, shows nothing.
engine::Task<void> CodesScreen::newCode(std::shared_ptr<AvatarCodeList> avatar) {
  std::shared_ptr<Code> code = co_await engine::startOperation(makeCode(avatar));
  if (!code) co_return;
  LookupCodeScreen::open(*navigator(), std::move(code), avatar->name, reloadOnBack());
}

void CodesScreen::view(const std::shared_ptr<AvatarCodeList>& avatar) {
  AvatarCodes::open(*navigator(), avatar, reloadOnBack(), limit_.rounded());
}

// A reload with the limit of that moment; nothing once this page has gone
// (the main screen may have dropped it meanwhile).
std::function<void()> CodesScreen::reloadOnBack() {
  auto [back, onBack] = engine::signalledOperation();
  tasks().spawn(reloadAfter(std::move(back)));
  return onBack;
}

engine::Task<void> CodesScreen::reloadAfter(engine::Operation<void> back) {
  co_await std::move(back);
  refreshHandle_.show();
}

void CodesScreen::onLimitEdited() {
  if (updatingLimit_) return;
  // Letters (or "∞" itself) change nothing and reload nothing.
  const std::optional<double> typed = CodeLimit::parse(limitField_.text());
  if (!typed) return;
  limit_.setFromTyped(*typed);
  // From 1000 on the field says so; below, it keeps what was typed.
  if (*typed >= CodeLimit::kMaximum) setLimitText(CodeLimit::kUnbounded);
  redraw();
  refreshHandle_.show();
}

// Each step of a move shows in the field; the reload waits for the release.
void CodesScreen::onSliderMoved() {
  if (updatingLimit_) return;
  sliderMoved_ = true;
  limit_.setFromSlider(slider_.get_value());
  setLimitText(limit_.text());
  redraw();
  if (wheelTurning_) {
    wheelTurning_ = false;
    onSliderReleased();
  }
}

bool CodesScreen::startMove(bool byWheel) {
  wheelTurning_ = byWheel;
  return false;  // the slider still handles the event itself
}

bool CodesScreen::onSliderReleased() {
  sliderMoved_ = false;
  refreshHandle_.show();
  return false;  // the slider still ends its own drag
}

void CodesScreen::setLimitText(const std::string& text) {
  updatingLimit_ = true;
  limitField_.setText(text);
  updatingLimit_ = false;
}

}  // namespace vorn
