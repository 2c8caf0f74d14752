// DiscoveryScreen: the "Discovery" destination, for everybody, signed in or
// not: the public avatars that the uploader service lists, as picture
// cards, in the service's order or shuffled by the service. A card opens
// the avatar's store page.
//
//   root_ (Gtk::Overlay)
//   ├── refresh_ (MaterialRefresh, full width, scrolls vertically)
//   │   └── grid_ (CardGrid: a 300 × 300 cell per listed avatar, rows that
//   │              wrap, centred; cards built as they come near the view)
//   └── options_ (OptionsFloatingButton, bottom right)
//       ├── shuffleButton_  shuffle icon of 32, green when on, red when off,
//       │                   "Toggle shuffle"; flips the setting only
//       └── refreshButton_  "Refresh avatars"; starts a refresh (insensitive
//                           until the refresh view is on screen)
//
// Nothing is cached: every refresh replaces the listing, and a new page
// starts empty with shuffle off, loading right after its first frame.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/overlay.h>

#include <vector>

#include "app/models/api/avatar.h"
#include "app/widgets/card_grid.h"
#include "app/widgets/material_refresh.h"
#include "app/widgets/options_floating_button.h"
#include "app/widgets/refresh_handle.h"
#include "engine/async/task.h"
#include "engine/ui/page.h"

namespace vorn {

class DiscoveryScreen : public engine::Page {
 public:
  static constexpr int kCellSize = 300;

  DiscoveryScreen();

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;

  // The page's refresh action: the listing with the current shuffle
  // setting; while the page is still shown it replaces the cards.
  engine::Task<void> refresh();

  const std::vector<Avatar::DiscoveryEntry>& avatars() const { return avatars_; }
  bool shuffle() const { return shuffle_; }
  CardGrid& grid() { return grid_; }
  MaterialRefresh& refreshView() { return refresh_; }

 private:
  void toggleShuffle();

  // State.
  std::vector<Avatar::DiscoveryEntry> avatars_;
  bool shuffle_ = false;
  RefreshHandle refreshHandle_;
  // Which listing the grid shows, so a redraw for another reason (the
  // shuffle colour, the refresh state) keeps the cards as they are.
  int listing_ = 0;
  int shownListing_ = 0;
  // The places in avatars_ of the entries that make a card, in order.
  std::vector<std::size_t> carded_;

  // Widgets.
  Gtk::Overlay root_;
  MaterialRefresh refresh_;
  CardGrid grid_;
  Gtk::Button shuffleButton_;
  Gtk::Image shuffleIcon_;
  Gtk::Button refreshButton_;
  OptionsFloatingButton options_;
};

}  // namespace vorn
