/*
 * Shows one code record as a centred card with its text, avatar, creation time, state and user,
 * and two buttons that mark it used or unused. open() builds the page and pushes it on the
 * navigator together with the callback for the way back. The constructor copies the record's used
 * flag into used_, and redraw() sets the label and buttons from that copy. A click goes through
 * mark(), which changes the copy, redraws and sends the request.
 */
#include "app/screens/creator/codes/lookup_code_screen.h"

#include <utility>

#include "app/screens/creator/card_width.h"
#include "engine/ui/buttons.h"
#include "engine/ui/layout.h"
#include "engine/ui/route_options.h"

namespace vorn {
namespace {

// A record read without its avatar (the flat shape, or a null name) has no
// name to show.
std::string shownAvatarName(const std::string& name) { return name.empty() ? "Unknown" : name; }

}  // namespace

// The record must not be null, as it is dereferenced here. The parameter is empty once moved, so
// the other initialisers read code_, which has to stay declared before the members they set.
LookupCodeScreen::LookupCodeScreen(std::shared_ptr<Code> code, std::string avatarName)
    : code_(std::move(code)),
      used_(code_->used),
      codeText_(Gtk::EntryBuffer::create(code_->code)),
      userText_(Gtk::EntryBuffer::create(code_->user)),
      root_(Gtk::ORIENTATION_VERTICAL),
      appBar_("Id: " + std::to_string(code_->id)),
      content_(Gtk::ORIENTATION_VERTICAL),
      codeField_(code_->code, codeText_, "Code"),
      avatar_("Avatar: " + shownAvatarName(avatarName)),
      created_("Created: " + code_->created),
      status_(used_),
      userField_(code_->user, userText_, "User"),
      buttons_(Gtk::ORIENTATION_HORIZONTAL, engine::kGap) {
  // The cast gives the three pointers one type, without which the braced list could not be
  // deduced.
  for (Gtk::Label* line : {&avatar_, &created_, &static_cast<Gtk::Label&>(status_)}) {
    line->set_halign(Gtk::ALIGN_START);
    line->set_xalign(0);
    line->set_line_wrap(true);
    line->set_selectable(false);
  }
  avatar_.set_margin_top(engine::kGap);
  status_.set_margin_top(engine::kGap);

  engine::setMargins(userField_, 8);
  userCard_.add(userField_);
  userCard_.set_margin_top(8);

  engine::styleElevatedButton(reset_, "Reset");
  engine::styleElevatedButton(use_, "Use");
  reset_.signal_clicked().connect([this] { reset(); });
  use_.signal_clicked().connect([this] { use(); });
  buttons_.set_halign(Gtk::ALIGN_CENTER);
  buttons_.set_margin_top(engine::kGap);
  buttons_.pack_start(reset_, Gtk::PACK_SHRINK);
  buttons_.pack_start(use_, Gtk::PACK_SHRINK);

  engine::setMargins(content_, engine::kGap);
  content_.pack_start(codeField_, Gtk::PACK_SHRINK);
  content_.pack_start(avatar_, Gtk::PACK_SHRINK);
  content_.pack_start(created_, Gtk::PACK_SHRINK);
  content_.pack_start(status_, Gtk::PACK_SHRINK);
  content_.pack_start(userCard_, Gtk::PACK_SHRINK);
  content_.pack_start(buttons_, Gtk::PACK_SHRINK);

  card_.add(content_);
  card_.set_size_request(kCreatorCardWidth, -1);
  card_.set_halign(Gtk::ALIGN_CENTER);
  card_.set_valign(Gtk::ALIGN_CENTER);
  card_.set_margin_top(engine::kGap);
  card_.set_margin_bottom(engine::kGap);
  // The page scrolls only vertically, and only when the card is taller than the window; its width
  // is never cut off behind a scrollbar.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(card_);
  scroller_.set_vexpand(true);

  root_.pack_start(appBar_, Gtk::PACK_SHRINK);
  root_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  root_.show_all();
}

void LookupCodeScreen::open(engine::Navigator& navigator, std::shared_ptr<Code> code, std::string avatarName,
                            std::function<void()> onBack) {
  engine::RouteOptions options;
  options.onPopped = std::move(onBack);
  navigator.push(std::make_unique<LookupCodeScreen>(std::move(code), std::move(avatarName)), std::move(options));
}

// Exactly one button can be clicked at a time: Reset for a used code, Use for an unused one.
void LookupCodeScreen::redraw() {
  status_.setUsed(used_);
  reset_.set_sensitive(used_);
  use_.set_sensitive(!used_);
}

void LookupCodeScreen::reset() { mark(false); }

void LookupCodeScreen::use() { mark(true); }

// The page shows the requested state at once and does not wait: the mark is
// sent even when the user goes straight back, and its answer is not looked
// at (the opening page's reload shows the service's state).
void LookupCodeScreen::mark(bool use) {
  // Set before redraw(), which reads it: after Use, the label says "Used", Use greys out and Reset
  // becomes clickable.
  used_ = use;
  redraw();
  code_->toggleCode(use).detach();
}

}  // namespace vorn
