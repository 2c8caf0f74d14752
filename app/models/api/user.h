// User: the creator's account on the uploader service, one per process.
//
// Holds what the service last answered about the account, the creator
// session that every creator call sends as "x-api-session", and the API key
// that the key hand-off gives to the Unity-side SDK. Pages observe it
// through userProvider() and redraw when it announces a change.
//
// Refusals come back as results (a status code or false); a reply that is
// not an account record, or a transport failure, fails the task.
#pragma once

#include <string>
#include <utility>

#include "engine/async/task.h"
#include "engine/json/json.h"
#include "engine/state/observable.h"

namespace vorn {

class User : public engine::Observable {
 public:
  static User& instance();

  std::string username;
  std::string email;
  bool active = false;
  std::string created;
  std::string gumroad;
  std::string shopify;
  std::string apiKey;
  std::string session;
  bool loggedIn = false;
  bool charge = false;

  // Signs in; the result is the HTTP status (200 is success). Announces
  // after every attempt, whatever the status (the key hand-off starts on it).
  engine::Task<int> login(std::string username, std::string password);
  // Fetches the account with the current session; true when it is valid,
  // which signs the creator in and announces.
  engine::Task<bool> get();
  // Sends the non-empty texts and the charge flag; true when accepted.
  engine::Task<bool> update(std::string username, std::string email, std::string gumroad, std::string shopify,
                            bool charge);
  // Signs out locally whatever the service answers; true when it confirmed.
  engine::Task<bool> logout();
  // Stores the session under "creator-session".
  engine::Task<void> save();
  // Takes a stored session into `session`; true when there was one.
  engine::Task<bool> load();
  // Copies an account record into the fields (throws engine::JsonError,
  // changing nothing, when it is not one).
  void fromJson(const engine::Json& record);

  // Without a secret service the session cannot be stored: the sign-in
  // still works, for this run of the program only. True once after such a
  // sign-in (reading it clears it), so the page where it happened tells
  // the user once; the account announces when it becomes true.
  bool takeSessionOnlyNotice() { return std::exchange(sessionOnlyNotice_, false); }

 private:
  User() = default;
  // Back to the state of a fresh process (see engine/state/process_reset.h);
  // observers stay subscribed.
  void forget();
  // save() after a sign-in, not waited for; a store that cannot be reached
  // leaves the session in memory only.
  engine::Task<void> storeSession();

  bool sessionOnlyNotice_ = false;
};

// The shared-state handle through which pages reach the one User.
User& userProvider();

}  // namespace vorn
