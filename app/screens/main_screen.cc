#include "app/screens/main_screen.h"

#include <exception>

#include "app/models/api/user.h"
#include "app/models/vrchat/vrc_user.h"
#include "app/screens/creator/avatars/avatars_screen.h"
#include "app/screens/creator/codes/codes_screen.h"
#include "app/screens/discovery_screen.h"
#include "app/screens/home_screen.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/user/upload/upload_screen.h"

namespace vorn {
namespace {

struct DestinationInfo {
  MainScreen::Destination destination;
  const char* iconName;
  const char* label;
};

constexpr DestinationInfo kDestinations[] = {
    {MainScreen::Destination::home, "go-home-symbolic", "Home"},
    {MainScreen::Destination::discovery, "system-search-symbolic", "Discovery"},
    {MainScreen::Destination::profile, "avatar-default-symbolic", "Profile"},
    {MainScreen::Destination::upload, "document-send-symbolic", "Upload"},
    {MainScreen::Destination::codes, "dialog-password-symbolic", "Codes"},
    {MainScreen::Destination::avatars, "system-users-symbolic", "Avatars"},
};

const DestinationInfo& infoOf(MainScreen::Destination destination) {
  for (const DestinationInfo& info : kDestinations) {
    if (info.destination == destination) return info;
  }
  return kDestinations[0];
}

std::unique_ptr<engine::Page> pageFor(MainScreen::Destination destination) {
  switch (destination) {
    case MainScreen::Destination::home:
      return std::make_unique<HomeScreen>();
    case MainScreen::Destination::profile:
      return std::make_unique<ProfileScreen>();
    case MainScreen::Destination::discovery:
      return std::make_unique<DiscoveryScreen>();
    case MainScreen::Destination::upload:
      return std::make_unique<UploadScreen>();
    case MainScreen::Destination::codes:
      return std::make_unique<CodesScreen>();
    case MainScreen::Destination::avatars:
      return std::make_unique<AvatarScreen>();
  }
  return nullptr;
}

}  // namespace

MainScreen::MainScreen() : root_(Gtk::ORIENTATION_HORIZONTAL), slot_(*this) {
  rail_.signalSelected().connect([this](int index) { select(index); });
  divider_.get_style_context()->add_class("m3-rail-divider");
  divider_.set_size_request(5, -1);
  slot_.set_hexpand(true);
  root_.pack_start(rail_, Gtk::PACK_SHRINK);
  root_.pack_start(divider_, Gtk::PACK_SHRINK);
  root_.pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  root_.show_all();
}

void MainScreen::initState() {
  userSubscription_ = userProvider().observe([this] { requestRedraw(); });
  vrcUserSubscription_ = vrcUserProvider().observe([this] { requestRedraw(); });
  codes_ = vrcCodeStateProvider().watch([this] { requestRedraw(); });
  // The restores open the secret store's encrypted session and the first
  // connections, which costs more than drawing the window: they start right
  // after the first frame (or after a second, for a window never drawn).
  keepConnection(root_.signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>&) {
        startRestores();
        return false;
      },
      false));
  keepConnection(Glib::signal_timeout().connect(
      [this] {
        startRestores();
        return false;
      },
      1000));
}

void MainScreen::startRestores() {
  if (restoresStarted_) return;
  restoresStarted_ = true;
  // From the main loop, never from inside the drawing.
  keepConnection(Glib::signal_idle().connect([this] {
    tasks().spawn(restoreCreator());
    tasks().spawn(restoreVrcUser());
    return false;
  }));
}

std::vector<MainScreen::Destination> MainScreen::destinations() {
  std::vector<Destination> shown = {Destination::home, Destination::discovery, Destination::profile};
  if (vrcUserProvider().loggedIn) shown.push_back(Destination::upload);
  if (userProvider().loggedIn) {
    shown.push_back(Destination::codes);
    shown.push_back(Destination::avatars);
  }
  return shown;
}

void MainScreen::redraw() {
  const std::vector<Destination> current = destinations();
  std::vector<engine::RailDestination> items;
  for (Destination destination : current) {
    const DestinationInfo& info = infoOf(destination);
    items.push_back({info.iconName, info.label});
  }
  rail_.setDestinations(items);
  rail_.setSelectedIndex(selectedIndex_);

  // A position beyond the list (its destination went with a sign-out) shows
  // nothing until another destination is chosen.
  std::optional<Destination> selected;
  if (selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(current.size())) selected = current[selectedIndex_];
  if (selected == shown_) return;
  shown_ = selected;
  slot_.setPage(selected ? pageFor(*selected) : nullptr);
}

void MainScreen::select(int index) {
  selectedIndex_ = index;
  redraw();
}

// A stored session that the service refuses, or a failed request, leaves the
// creator signed out without a word.
engine::Task<void> MainScreen::restoreCreator() {
  User& user = userProvider();
  try {
    if (co_await user.load()) co_await user.get();
  } catch (const std::exception&) {
  }
}

// Whatever happens on the way, the restore ends with setLoaded, which pages
// wait for.
engine::Task<void> MainScreen::restoreVrcUser() {
  VrcUser& user = vrcUserProvider();
  try {
    if (co_await user.load()) {
      // The result does not matter: loggedIn tells whether the cookie still
      // signs the account in.
      co_await user.login(std::nullopt, std::nullopt);
      // Empty without a request when the cookie no longer signs in.
      codes_->setCodes(co_await VrcCode::myCodes());
    }
  } catch (const std::exception&) {
  }
  user.setLoaded();
}

}  // namespace vorn
