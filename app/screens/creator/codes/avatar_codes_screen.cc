#include "app/screens/creator/codes/avatar_codes_screen.h"

#include <exception>
#include <utility>

#include "app/screens/creator/card_width.h"
#include "app/screens/creator/codes/code_status_label.h"
#include "app/screens/creator/codes/lookup_code_screen.h"
#include "engine/async/operation.h"
#include "engine/ui/buttons.h"
#include "engine/ui/card.h"
#include "engine/ui/layout.h"
#include "engine/ui/route_options.h"

namespace vorn {
namespace {

// Every card holds the same three lines, so one height fits them all.
constexpr int kCardHeight = 140;

}  // namespace

AvatarCodes::AvatarCodes(std::shared_ptr<AvatarCodeList> avatar, std::int64_t limit)
    : avatar_(std::move(avatar)),
      limit_(limit),
      column_(Gtk::ORIENTATION_VERTICAL),
      refresh_(refreshHandle_, [this] { return refresh(); }),
      content_(Gtk::ORIENTATION_VERTICAL),
      empty_(Gtk::ORIENTATION_VERTICAL, engine::kGap),
      noCodes_("No generated codes!"),
      hint_("Go generate some on the previous page"),
      listing_(Gtk::ORIENTATION_VERTICAL, engine::kGap),
      cards_(kCreatorCardWidth + engine::kGap, kCardHeight + engine::kGap) {
  noCodes_.get_style_context()->add_class("m3-title-large");
  empty_.set_valign(Gtk::ALIGN_CENTER);
  empty_.set_halign(Gtk::ALIGN_CENTER);
  empty_.set_vexpand(true);
  empty_.pack_start(noCodes_, Gtk::PACK_SHRINK);
  empty_.pack_start(hint_, Gtk::PACK_SHRINK);

  engine::styleElevatedButton(resetAll_, "Reset all codes");
  resetAll_.set_hexpand(true);
  resetAll_.signal_clicked().connect([this] { tasks().spawn(resetAll()); });
  cards_.set_hexpand(true);
  cards_.set_margin_bottom(engine::kFloatingButtonClearance);  // the last row stays clear of "Refresh"
  engine::setMargins(listing_, engine::kGap);
  listing_.pack_start(resetAll_, Gtk::PACK_SHRINK);
  listing_.pack_start(cards_, Gtk::PACK_SHRINK);

  content_.pack_start(empty_, Gtk::PACK_EXPAND_WIDGET);
  content_.pack_start(listing_, Gtk::PACK_SHRINK);
  refresh_.setContent(content_);
  refresh_.set_vexpand(true);

  column_.pack_start(appBar_, Gtk::PACK_SHRINK);
  column_.pack_start(refresh_, Gtk::PACK_EXPAND_WIDGET);

  engine::styleFab(refreshButton_, "view-refresh-symbolic", "Refresh");
  engine::floatAtBottomEnd(refreshButton_, engine::kGap);
  refreshHandle_.drive(refreshButton_);

  root_.add(column_);
  root_.add_overlay(refreshButton_);
  root_.show_all();
}

void AvatarCodes::open(engine::Navigator& navigator, std::shared_ptr<AvatarCodeList> avatar,
                       std::function<void()> onBack, std::int64_t limit) {
  engine::RouteOptions options;
  options.onPopped = std::move(onBack);
  navigator.push(std::make_unique<AvatarCodes>(std::move(avatar), limit), std::move(options));
}

void AvatarCodes::initState() {
  // The codes load again with the indicator visible, once the page is drawn.
  refreshHandle_.showAfterFirstFrame();
}

void AvatarCodes::redraw() {
  // Straight behind the name, no space.
  appBar_.setTitle(avatar_->name + "'s Codes");
  const bool hasCodes = !avatar_->codes.empty();
  empty_.set_visible(!hasCodes);
  listing_.set_visible(hasCodes);
  showCodes();
}

// The builder holds the list it was given, so a reload that replaces
// `avatar_` leaves the cards being built consistent until the next redraw.
void AvatarCodes::showCodes() {
  std::shared_ptr<AvatarCodeList> shown = avatar_;
  cards_.setItems(shown->codes.size(), [this, shown](std::size_t index) { return makeCodeCard(shown->codes[index]); });
}

std::unique_ptr<Gtk::Widget> AvatarCodes::makeCodeCard(const std::shared_ptr<Code>& code) {
  auto card = std::make_unique<engine::Card>();
  card->set_size_request(kCreatorCardWidth, kCardHeight);
  engine::setMargins(*card, engine::kGap / 2);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  engine::setMargins(*column, engine::kGap);

  auto* created = Gtk::make_managed<Gtk::Label>(code->created);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  auto* reset = Gtk::make_managed<Gtk::Button>();
  engine::styleElevatedButton(*reset, "Reset");
  reset->set_sensitive(code->used);
  reset->signal_clicked().connect([this, code] { tasks().spawn(resetCode(code)); });
  auto* status = Gtk::make_managed<CodeStatusLabel>(code->used);
  auto* view = Gtk::make_managed<Gtk::Button>();
  engine::styleElevatedButton(*view, "View");
  view->signal_clicked().connect([this, code] { this->view(code); });
  // Spaced apart: the status sits in the middle of the free width.
  row->pack_start(*reset, Gtk::PACK_SHRINK);
  row->pack_start(*status, Gtk::PACK_EXPAND_WIDGET);
  row->pack_start(*view, Gtk::PACK_SHRINK);
  auto* text = Gtk::make_managed<Gtk::Label>(code->code);
  text->set_selectable(true);

  column->pack_start(*created, Gtk::PACK_SHRINK);
  column->pack_start(*row, Gtk::PACK_SHRINK);
  column->pack_start(*text, Gtk::PACK_SHRINK);
  card->add(*column);
  card->show_all();
  return card;
}

engine::Task<void> AvatarCodes::refresh() {
  std::vector<std::shared_ptr<AvatarCodeList>> avatars = co_await Code::getCodes(limit_);
  // The last entry for this avatar, if the answer still holds it; else the
  // shown one stays.
  std::shared_ptr<AvatarCodeList> fresh;
  for (std::shared_ptr<AvatarCodeList>& entry : avatars) {
    if (entry->id == avatar_->id) fresh = std::move(entry);
  }
  if (fresh) avatar_ = std::move(fresh);
  requestRedraw();
}

// The record reads unused from the call on, so the card changes at once;
// the reload after the answer shows the service's state. A request that
// fails outright is not followed by one. The reset itself is sent in full
// even if the creator leaves the page first.
engine::Task<void> AvatarCodes::resetCode(std::shared_ptr<Code> code) {
  engine::Operation<bool> resetting = engine::startOperation(code->toggleCode(false));
  requestRedraw();
  try {
    co_await std::move(resetting);
  } catch (const std::exception&) {
    co_return;
  }
  refreshHandle_.show();
}

// At once, with no question: the service resets every code of the avatar.
engine::Task<void> AvatarCodes::resetAll() {
  try {
    co_await engine::startOperation(avatar_->resetAvatarCode());
  } catch (const std::exception&) {
    co_return;
  }
  refreshHandle_.show();
}

void AvatarCodes::view(const std::shared_ptr<Code>& code) {
  auto [back, onBack] = engine::signalledOperation();
  LookupCodeScreen::open(*navigator(), code, avatar_->name, std::move(onBack));
  tasks().spawn(reloadAfter(std::move(back)));
}

// Coming back from the lookup page reloads, while this page is still shown.
engine::Task<void> AvatarCodes::reloadAfter(engine::Operation<void> back) {
  co_await std::move(back);
  refreshHandle_.show();
}

}  // namespace vorn
