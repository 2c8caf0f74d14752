#pragma once

#include <string>
#include <vector>

#include "exchange.h"
#include "stand_in_state.h"

namespace vorn::standin {

// The creator's side of the uploader service: sign-in and account, avatar
// records, thumbnails, the SDK package and codes. Every call but "/login"
// and "/generate" needs a creator session in "x-api-session" ("/account"
// also takes it from its "session" query).
class CreatorPortal {
 public:
  explicit CreatorPortal(StandInState& state) : state_(state) {}

  // True when the path is the portal's; the reply is set then.
  bool handle(Exchange& exchange, const std::vector<std::string>& segments);

  // The account record ("session" only when given).
  static nlohmann::ordered_json accountJson(const CreatorAccount& account, const std::string& session);

 private:
  CreatorAccount& requireCreator(Exchange& exchange, bool allowQuerySession = false);
  void login(Exchange& exchange);
  void updateAccount(Exchange& exchange);
  void logout(Exchange& exchange);
  void listAvatars(Exchange& exchange);
  void createAvatar(Exchange& exchange);
  void saveAvatar(Exchange& exchange);
  void uploadThumbnail(Exchange& exchange, const std::string& id);
  void listCodes(Exchange& exchange);
  void changeCodes(Exchange& exchange);
  void lookupCode(Exchange& exchange, const std::string& code);
  void generateCode(Exchange& exchange, const std::string& apiKey, const std::string& id);

  AvatarRecord& ownAvatar(const CreatorAccount& creator, int64_t id);
  std::string newCodeText();

  StandInState& state_;
};

}  // namespace vorn::standin
