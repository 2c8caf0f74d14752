#pragma once

#include <string>

#include "exchange.h"
#include "stand_in_state.h"

namespace vorn::standin {

// VRChat's avatar records: POST "/avatars" creates one (409 for an id that
// exists), GET "/avatars/{id}" reads one, PUT "/avatars/{id}" adds a
// platform's bundle. Both check that the file addresses name
// finished uploads of the right kind, and keep each request as received.
class VrchatAvatars {
 public:
  explicit VrchatAvatars(StandInState& state) : state_(state) {}

  void create(Exchange& exchange, const VrcAccount& user);
  void update(Exchange& exchange, const VrcAccount& user, const std::string& id);
  // A private avatar is seen only by its author; to anyone else it is
  // not there.
  void get(Exchange& exchange, const VrcAccount& user, const std::string& id);

 private:
  void requireUploaded(const std::string& address, const char* mimeType, const VrcAccount& user);
  nlohmann::ordered_json avatarJson(const PublishedAvatar& avatar) const;

  StandInState& state_;
};

}  // namespace vorn::standin
