#include "app/widgets/avatar_discovery_card_widget.h"

#include <glib.h>
#include <pangomm/attrlist.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/platform/gtk/platform.h"
#include "engine/ui/fitted_text.h"
#include "engine/ui/layout.h"
#include "engine/ui/rounded_rectangle.h"

namespace vorn {
namespace {

constexpr int kCardMargin = 4;
constexpr int kPanelMargin = 8;
constexpr int kNamePaddingX = 12;
constexpr int kNamePaddingY = 4;

Pango::AttrList nameAttributes(double pixels) {
  Pango::AttrList attributes;
  auto size = Pango::Attribute::create_attr_size_absolute(static_cast<int>(pixels * PANGO_SCALE));
  attributes.insert(size);
  auto weight = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
  attributes.insert(weight);
  return attributes;
}

}  // namespace

AvatarDiscoveryCard::AvatarDiscoveryCard(std::string name, std::int64_t id, std::optional<std::string> url,
                                         std::optional<VrcCode> code, OnCode onCode, int maxWidth)
    : name_(std::move(name)),
      id_(id),
      url_(std::move(url)),
      code_(std::move(code)),
      onCode_(std::move(onCode)),
      maxWidth_(maxWidth),
      image_(id, false),
      badge_(badgeButton_, 100),
      namePanel_(nameLabel_, 15) {
  engine::setMargins(*this, kCardMargin);
  // A window of its own, unlike other cards: the overlay's shade and panels
  // are windows too, and drawn on the list's window instead they stacked
  // the shade over the name, darkening it. The card clips itself to its
  // round corners, so it has no shadow to lose.
  set_visible_window(true);
  set_size_request(-1, kHeight - 2 * kCardMargin);
  // The keyboard focus ring follows the card's round corners, inside them.
  get_style_context()->add_class("m3-picture-card");

  image_.set_hexpand(true);
  image_.set_vexpand(true);
  overlay_.add(image_);

  shade_.signal_draw().connect(sigc::mem_fun(*this, &AvatarDiscoveryCard::drawShade));
  overlay_.add_overlay(shade_);
  overlay_.set_overlay_pass_through(shade_, true);

  // The badge tells what the card stands for; it is not a control of its own.
  std::string badgeName;
  if (!code_) {
    badgeIcon_ = "send-to-symbolic";
    badgeName = "Store page";
  } else if (code_->used) {
    badgeIcon_ = "help-about-symbolic";
    badgeName = "Code used";
  } else {
    badgeIcon_ = "document-send-symbolic";
    badgeName = "Ready to upload";
    badgeButton_.get_style_context()->add_class("m3-ready");
  }
  badgeButton_.set_image_from_icon_name(badgeIcon_, Gtk::ICON_SIZE_BUTTON);
  badgeButton_.set_always_show_image(true);
  badgeButton_.set_relief(Gtk::RELIEF_NONE);
  badgeButton_.set_can_focus(false);
  badgeButton_.get_accessible()->set_name(badgeName);
  // White text and icons on the picture; the upload badge in green.
  badgeButton_.get_style_context()->add_class("m3-picture-badge");
  badge_.set_halign(Gtk::ALIGN_END);
  badge_.set_valign(Gtk::ALIGN_START);
  badge_.set_margin_top(kPanelMargin);
  badge_.set_margin_end(kPanelMargin);
  overlay_.add_overlay(badge_);

  nameLabel_.set_text(name_);
  // Scaled down to fit below; past the smallest size it is cut short.
  nameLabel_.set_ellipsize(Pango::ELLIPSIZE_END);
  Pango::AttrList attributes = nameAttributes(kNameSize);
  nameLabel_.set_attributes(attributes);
  engine::setMargins(nameLabel_, kNamePaddingY, kNamePaddingX);
  nameLabel_.get_style_context()->add_class("m3-on-picture");
  namePanel_.set_halign(Gtk::ALIGN_FILL);
  namePanel_.set_valign(Gtk::ALIGN_END);
  engine::setHorizontalMargins(namePanel_, kPanelMargin);
  namePanel_.set_margin_bottom(kPanelMargin);
  overlay_.add_overlay(namePanel_);

  add(overlay_);
  overlay_.show_all();

  setAccessibleName(name_);
  // Two cards of one avatar differ only by their code, so the code tells
  // them apart: in the tooltip, and on the accessibility bus for the card
  // and its badge.
  if (code_) {
    const std::string description = "Code " + code_->code + (code_->used ? ", used" : ", ready to upload");
    get_accessible()->set_description(description);
    badgeButton_.get_accessible()->set_description(description);
    set_tooltip_text(code_->code);
  }
  const bool opensUrl = url_ && !url_->empty();
  if (opensUrl || code_) setOnActivate([this] { onTap(); });
  // Fitted to the common width now, so the first frame needs no second
  // layout; a narrower cell fits it again when allocated.
  fitName(maxWidth_ - 2 * kCardMargin);
}

void AvatarDiscoveryCard::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = kNarrowestWidth - 2 * kCardMargin;
  natural = std::max(minimum, maxWidth_ - 2 * kCardMargin);
}

void AvatarDiscoveryCard::on_size_allocate(Gtk::Allocation& allocation) {
  engine::Card::on_size_allocate(allocation);
  if (allocation.get_width() == fittedWidth_) return;
  fitName(allocation.get_width());
  // A size set during allocation is measured again before the frame.
  engine::measureAgainBeforePaint(nameLabel_);
}

bool AvatarDiscoveryCard::isOpenableUrl(const std::string& url) {
  const char* scheme = g_uri_peek_scheme(url.c_str());
  if (scheme == nullptr || (g_strcmp0(scheme, "http") != 0 && g_strcmp0(scheme, "https") != 0)) return false;
  GUri* parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) return false;
  const char* host = g_uri_get_host(parsed);
  const bool hasHost = host != nullptr && host[0] != '\0';
  g_uri_unref(parsed);
  return hasHost;
}

void AvatarDiscoveryCard::onTap() {
  if (url_ && !url_->empty()) {
    // Nothing follows the opening, so nobody needs to wait for it; a page
    // that could not be opened is not reported.
    if (isOpenableUrl(*url_)) engine::Platform::instance().urlOpener().open(*url_).detach();
    return;
  }
  if (code_ && onCode_) onCode_(*code_);
}

void AvatarDiscoveryCard::fitName(int width) {
  fittedWidth_ = width;
  const int room = width - 2 * kPanelMargin - 2 * kNamePaddingX;
  const double scale = engine::scaleToFit(engine::textWidth(nameLabel_, name_, nameAttributes(kNameSize)), room);
  Pango::AttrList fitted = nameAttributes(kNameSize * scale);
  nameLabel_.set_attributes(fitted);
}

bool AvatarDiscoveryCard::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  engine::roundedRectangle(cr, get_allocated_width(), get_allocated_height(), kRadius);
  cr->clip();
  engine::Card::on_draw(cr);
  cr->restore();
  return true;
}

bool AvatarDiscoveryCard::drawShade(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int height = shade_.get_allocated_height();
  auto gradient = Cairo::LinearGradient::create(0, height, 0, 0);
  gradient->add_color_stop_rgba(0, 0, 0, 0, 1);
  gradient->add_color_stop_rgba(1, 0, 0, 0, 0);
  cr->set_source(gradient);
  cr->paint();
  return true;
}

}  // namespace vorn
