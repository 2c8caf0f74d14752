#include "app/screens/discovery_screen.h"

#include <memory>
#include <utility>

#include "app/models/api/avatar.h"
#include "app/widgets/avatar_discovery_card_widget.h"
#include "engine/ui/buttons.h"
#include "engine/ui/layout.h"

namespace vorn {
namespace {

constexpr int kShuffleIconSize = 32;

}  // namespace

DiscoveryScreen::DiscoveryScreen()
    : refresh_(refreshHandle_, [this] { return refresh(); }),
      grid_(kCellSize, kCellSize, 0, AvatarDiscoveryCard::kNarrowestWidth),
      options_({&shuffleButton_, &refreshButton_}) {
  grid_.set_hexpand(true);
  // No card passes beneath the options, and the last row scrolls clear of them.
  grid_.setEndLane(engine::kFloatingButtonLane);
  grid_.set_margin_bottom(engine::kFloatingButtonClearance);
  refresh_.setContent(grid_);
  root_.add(refresh_);

  OptionsFloatingButton::styleOption(shuffleButton_, "media-playlist-shuffle-symbolic", "Toggle shuffle");
  shuffleIcon_.set_from_icon_name("media-playlist-shuffle-symbolic", Gtk::ICON_SIZE_DIALOG);
  shuffleIcon_.set_pixel_size(kShuffleIconSize);
  shuffleButton_.set_image(shuffleIcon_);
  shuffleButton_.signal_clicked().connect([this] { toggleShuffle(); });

  OptionsFloatingButton::styleOption(refreshButton_, "view-refresh-symbolic", "Refresh avatars");
  refreshButton_.signal_clicked().connect([this] { refreshHandle_.show(); });
  // Until the refresh view is on screen there is nothing to start.
  refreshButton_.set_sensitive(false);

  root_.add_overlay(options_);
  root_.show_all();
}

void DiscoveryScreen::initState() {
  keepConnection(refreshHandle_.signalChanged().connect([this] { requestRedraw(); }));
  // Loads with the indicator visible, right after the first frame.
  refreshHandle_.showAfterFirstFrame();
}

void DiscoveryScreen::redraw() {
  refreshButton_.set_sensitive(refreshHandle_.attached());
  auto style = shuffleButton_.get_style_context();
  // The shuffle button's colour tells the setting: green on, red off.
  style->remove_class(shuffle_ ? "m3-danger-text" : "m3-success-text");
  style->add_class(shuffle_ ? "m3-success-text" : "m3-danger-text");

  if (shownListing_ == listing_) return;
  shownListing_ = listing_;
  // The service sends a text "name" and an integer "id" with every entry;
  // one without them cannot make a card and is left out. An entry without
  // a text "url" has no store page.
  carded_.clear();
  for (std::size_t i = 0; i < avatars_.size(); ++i) {
    if (avatars_[i].name && avatars_[i].id) carded_.push_back(i);
  }
  grid_.setItems(carded_.size(), [this](std::size_t index) -> std::unique_ptr<Gtk::Widget> {
    const Avatar::DiscoveryEntry& entry = avatars_[carded_[index]];
    return std::make_unique<AvatarDiscoveryCard>(*entry.name, *entry.id, entry.url);
  });
}

engine::Task<void> DiscoveryScreen::refresh() {
  std::vector<Avatar::DiscoveryEntry> listed = co_await Avatar::discover(shuffle_);
  avatars_ = std::move(listed);
  ++listing_;
  redraw();
}

void DiscoveryScreen::toggleShuffle() {
  // Only the setting: the next refresh asks for the new order.
  shuffle_ = !shuffle_;
  redraw();
}

}  // namespace vorn
