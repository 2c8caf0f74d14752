// VrcUser: the buyer's VRChat account, one per process.
//
// Holds the headers of every VRChat request (the user agent, the auth
// cookie, and the Basic credentials of a sign-in with user name and
// password), the signed-in VRChat identity, and the buyer session that the
// uploader service issues for it. The cookie is kept whole in the secret
// store under "vrc-cookie" so the next start can sign in again. Pages
// observe it through vrcUserProvider() and redraw when it announces a change.
//
// Refusals come back as results; a reply that is not the expected JSON, or a
// transport failure, fails the task.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/async/task.h"
#include "engine/net/http_request.h"
#include "engine/state/observable.h"

namespace vorn {

class VrcUser : public engine::Observable {
 public:
  // (two-factor kind, message): a kind when verification is needed, a
  // message when the sign-in failed, neither when it finished (loggedIn
  // tells how).
  using LoginResult = std::pair<std::optional<std::string>, std::optional<std::string>>;

  static VrcUser& instance();

  bool loggedIn = false;
  bool loaded = false;  // the start-up restore has finished
  std::string id;
  std::string displayName;
  std::string session;  // the buyer session, sent as "x-api-session"
  std::map<std::string, std::string> headerMap;

  // A fresh copy of headerMap, for one VRChat request.
  engine::HttpHeaders headers() const;
  // For one JSON request to the uploader service on the buyer's behalf:
  // the content type and the buyer session.
  engine::HttpHeaders serviceHeaders() const;

  // Signs in; with a user name, Basic credentials are set and kept until
  // verify or logout. Without one, the cookie (and any credentials still
  // held) sign in again.
  engine::Task<LoginResult> login(std::optional<std::string> username, std::optional<std::string> password);
  // Sends a two-factor code of `kind`; true when VRChat accepted it. The
  // caller completes the sign-in with login() without credentials.
  engine::Task<bool> verify(std::string kind, std::string code);
  // Signs out locally: only "User-Agent" is left, the stored cookie goes.
  engine::Task<void> logout();
  // Forgets the cookie, in memory at once, then in the store.
  engine::Task<void> clearCookies();
  // Takes a stored, non-empty cookie into the headers; true when there was one.
  engine::Task<bool> load();
  // Marks the start-up restore finished.
  void setLoaded();

  // Without a secret service the cookie cannot be stored: the sign-in still
  // works, for this run of the program only. True once after such a
  // sign-in (reading it clears it), so the page where it happened tells
  // the user once.
  bool takeSessionOnlyNotice() { return std::exchange(sessionOnlyNotice_, false); }

 private:
  VrcUser();
  // Back to the state of a fresh process (see engine/state/process_reset.h);
  // observers stay subscribed.
  void forget();
  // The store's part of a sign-in and a sign-out. A store that cannot be
  // reached leaves the cookie in memory only; it never stops the account.
  engine::Task<void> storeCookie(std::string cookie);
  engine::Task<void> forgetStoredCookie();

  bool sessionOnlyNotice_ = false;
};

// The shared-state handle through which pages reach the one VrcUser.
VrcUser& vrcUserProvider();

}  // namespace vorn
