// MainScreen: the root page (route "/"). Right after its first frame it
// restores both accounts; it shows the navigation rail beside the page of the
// selected destination.
// Which destinations exist follows who is signed in: the VRChat account adds
// "Upload", the creator account "Codes" and "Avatars".
//
//   root_ (horizontal, fills the window)
//   ├── rail_     destinations; selectedIndex_ marked
//   ├── divider_  5 wide, the theme's hint colour (.m3-rail-divider)
//   └── slot_     the selected destination's page (only that one exists)
#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/vrchat/vrc_code_state.h"
#include "engine/async/task.h"
#include "engine/state/subscription.h"
#include "engine/ui/navigation_rail.h"
#include "engine/ui/page.h"
#include "engine/ui/page_slot.h"

namespace vorn {

class MainScreen : public engine::Page {
 public:
  enum class Destination { home, discovery, profile, upload, codes, avatars };

  MainScreen();

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;

  // The destinations of the current sign-in state, in the rail's order.
  static std::vector<Destination> destinations();
  int selectedIndex() const { return selectedIndex_; }

 private:
  // The two restore chains of the start; they run side by side.
  engine::Task<void> restoreCreator();
  engine::Task<void> restoreVrcUser();
  // Starts both restores once, after the first frame.
  void startRestores();
  void select(int index);

  Gtk::Box root_;
  engine::NavigationRail rail_;
  Gtk::Box divider_;
  engine::PageSlot slot_;

  // A plain position: it stays as it is when the destinations change.
  int selectedIndex_ = 0;
  bool restoresStarted_ = false;
  // What the slot shows, so a redraw replaces the page only when the
  // destination at selectedIndex_ is another one.
  std::optional<Destination> shown_;
  engine::Subscription userSubscription_;
  engine::Subscription vrcUserSubscription_;
  // Held for the whole run, so the codes fetched at start stay for the pages.
  engine::ScopedShared<VrcCodeState>::Watch codes_;
};

}  // namespace vorn
