// AvatarDiscoveryCard: an avatar's picture card, on the discovery page (a
// public avatar, opening its store page) and on the upload page (a redeemed
// code, opening its publish page through the page's hook).
//
//   AvatarDiscoveryCard (engine::Card: 300 high, corners of 25, clipped;
//   │                    as wide as its cell: `maxWidth` where there is
//   │                    room, down to kNarrowestWidth in a narrow window)
//   └── overlay_
//       ├── image_      AvatarImage of `id`, no time stamp, filling the card
//       ├── shade_      black at the bottom edge fading out towards the top
//       ├── badge_      Frosted, radius 100, top right
//       │   └── badgeButton_  outward arrow (no code) / information (a used
//       │                     code) / green upload (an unused code); pressing
//       │                     it does nothing
//       └── namePanel_  Frosted, radius 15, at the bottom
//           └── name_   white, 38 bold, scaled down to fit
//
// A tap anywhere else (or Enter/Space on the focused card): a non-empty
// `url` is opened in the browser; else a `code` goes to the hook; else
// nothing, and the card is not a control at all.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/models/vrchat/vrc_code.h"
#include "app/widgets/avatar_image_widget.h"
#include "app/widgets/frosted_widget.h"
#include "engine/ui/card.h"

namespace vorn {

class AvatarDiscoveryCard : public engine::Card {
 public:
  // What a tap on a code's card does (the upload page pushes the publish
  // page for it).
  using OnCode = std::function<void(const VrcCode& code)>;

  static constexpr int kHeight = 300;
  static constexpr int kRadius = 25;
  static constexpr int kNameSize = 38;
  // The narrowest cell a card still shows its picture and name in.
  static constexpr int kNarrowestWidth = 240;

  AvatarDiscoveryCard(std::string name, std::int64_t id, std::optional<std::string> url,
                      std::optional<VrcCode> code = std::nullopt, OnCode onCode = {}, int maxWidth = 300);

  const std::string& name() const { return name_; }
  std::int64_t avatarId() const { return id_; }
  AvatarImage& image() { return image_; }
  Gtk::Button& badgeButton() { return badgeButton_; }
  Gtk::Label& nameLabel() { return nameLabel_; }
  // The badge's icon name, which tells its state.
  const std::string& badgeIcon() const { return badgeIcon_; }

  // Whether a web address may be handed to the browser: an http or https
  // address with a host. Other schemes (file:, custom handlers) from a
  // listing are never opened.
  static bool isOpenableUrl(const std::string& url);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  void onTap();
  void fitName(int width);
  bool drawShade(const Cairo::RefPtr<Cairo::Context>& cr);

  std::string name_;
  std::int64_t id_;
  std::optional<std::string> url_;
  std::optional<VrcCode> code_;
  OnCode onCode_;
  int maxWidth_;
  // The card width the name was last fitted to.
  int fittedWidth_ = 0;
  std::string badgeIcon_;

  Gtk::Overlay overlay_;
  AvatarImage image_;
  Gtk::DrawingArea shade_;
  Gtk::Button badgeButton_;
  Frosted badge_;
  Gtk::Label nameLabel_;
  Frosted namePanel_;
};

}  // namespace vorn
