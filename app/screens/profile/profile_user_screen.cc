#include "app/screens/profile/profile_user_screen.h"

#include <memory>
#include <utility>

#include "app/models/vrchat/vrc_user.h"
#include "app/widgets/session_only_notice.h"
#include "app/widgets/verify_widget.h"
#include "engine/async/operation.h"
#include "engine/ui/buttons.h"
#include "engine/ui/navigator.h"

namespace vorn {

ProfileUserScreen::ProfileUserScreen()
    : root_(Gtk::ORIENTATION_VERTICAL),
      appBar_("VrChat Login"),
      login_(tasks(), [this](std::string username,
                             std::string password) { return signIn(std::move(username), std::move(password)); }),
      userInfo_(Gtk::ORIENTATION_VERTICAL, 16) {
  engine::styleElevatedButton(logout_, "Logout");
  // Not waited for: the page follows VrcUser's announcement.
  logout_.signal_clicked().connect([] { vrcUserProvider().logout().detach(); });
  logout_.set_halign(Gtk::ALIGN_CENTER);
  userInfo_.set_halign(Gtk::ALIGN_CENTER);
  userInfo_.set_valign(Gtk::ALIGN_CENTER);
  userInfo_.pack_start(loggedInAs_, Gtk::PACK_SHRINK);
  userInfo_.pack_start(logout_, Gtk::PACK_SHRINK);

  views_.add(login_, "login");
  views_.add(userInfo_, "userInfo");
  views_.set_vexpand(true);
  root_.pack_start(appBar_, Gtk::PACK_SHRINK);
  root_.pack_start(views_, Gtk::PACK_EXPAND_WIDGET);
  root_.show_all();
}

void ProfileUserScreen::initState() {
  vrcUserSubscription_ = vrcUserProvider().observe([this] { requestRedraw(); });
}

void ProfileUserScreen::redraw() {
  const bool loggedIn = vrcUserProvider().loggedIn;
  // The form forgets what was typed once the view changes: it starts empty
  // after a sign-out, and keeps no password while the account is signed in.
  if (loggedIn != showingUserInfo_) login_.reset();
  showingUserInfo_ = loggedIn;
  if (loggedIn) userInfo();
  views_.set_visible_child(loggedIn ? static_cast<Gtk::Widget&>(userInfo_) : login_);
  // The sign-in happened here (or in its verification dialog): this page
  // tells, once, that it is not kept.
  if (loggedIn && navigator() != nullptr && vrcUserProvider().takeSessionOnlyNotice()) {
    showSessionOnlyNotice(*navigator());
  }
}

void ProfileUserScreen::userInfo() { loggedInAs_.set_text("Logged in as: " + vrcUserProvider().displayName); }

// The sign-in runs to its end (session, permission, announcement) even if
// the page is left first; only the verification dialog is the page's.
engine::Task<std::optional<std::string>> ProfileUserScreen::signIn(std::string username, std::string password) {
  const VrcUser::LoginResult result =
      co_await engine::startOperation(vrcUserProvider().login(std::move(username), std::move(password)));
  const auto& [kind, message] = result;
  if (message) co_return message;
  if (kind && !kind->empty()) navigator()->showDialog(std::make_unique<Verify>(*kind), Verify::dialogOptions());
  co_return std::nullopt;
}

}  // namespace vorn
