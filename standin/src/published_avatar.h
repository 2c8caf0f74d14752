#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vorn::standin {

// One request to VRChat's avatar endpoints, kept as received.
struct AvatarRequest {
  std::string body;
  nlohmann::ordered_json json;
  std::map<std::string, std::string> headers;  // lower-case names
};

// An avatar created on VRChat, with its create and update requests.
struct PublishedAvatar {
  std::string id;
  std::string ownerId;
  AvatarRequest create;
  std::vector<AvatarRequest> updates;
};

}  // namespace vorn::standin
