#pragma once

#include <string>

#include "exchange.h"
#include "stand_in_state.h"

namespace vorn::standin {

// VRChat's sign-in: Basic credentials or the "auth" cookie at "/auth/user",
// two-factor verification at "/auth/twofactorauth/{kind}/verify", and the
// signed-in account of every other call.
class VrchatAuth {
 public:
  explicit VrchatAuth(StandInState& state) : state_(state) {}

  void currentUser(Exchange& exchange);
  void verify(Exchange& exchange, const std::string& kind);

  // The account of a verified "auth" cookie; throws HttpError 401 otherwise.
  VrcAccount& requireUser(Exchange& exchange);

  // The value of the "auth" cookie in a Cookie header, "" when none. The
  // header may hold whole Set-Cookie lines joined by commas, as clients
  // that store the header unparsed send them.
  static std::string authCookieOf(const std::string& cookieHeader);

  static nlohmann::ordered_json userJson(const VrcAccount& account);

 private:
  StandInState& state_;
};

}  // namespace vorn::standin
