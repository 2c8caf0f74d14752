#pragma once

#include <string>

namespace vorn::standin {

// VRChat's auth cookie: issued on a sign-in with credentials, usable once
// two-factor verification (if the account has it) is done.
struct VrcAuthSession {
  std::string token;
  std::string userId;
  bool verified = false;
};

// A buyer session of the uploader service, bound to a VRChat identity.
struct BuyerSession {
  std::string token;
  std::string vrcUserId;
  std::string username;
  std::string displayName;
};

// A creator session of the uploader service.
struct CreatorSession {
  std::string token;
  std::string username;
};

}  // namespace vorn::standin
