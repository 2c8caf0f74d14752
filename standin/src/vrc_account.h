#pragma once

#include <string>
#include <vector>

namespace vorn::standin {

// A VRChat account that can sign in. twoFactorKind is "" (none), "emailOtp"
// or "totp"; twoFactorCode is the fixed code that verifies it.
struct VrcAccount {
  std::string id;
  std::string username;
  std::string password;
  std::string displayName;
  std::vector<std::string> tags;
  std::string twoFactorKind;
  std::string twoFactorCode;
};

}  // namespace vorn::standin
