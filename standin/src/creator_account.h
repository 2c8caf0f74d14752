#pragma once

#include <cstdint>
#include <string>

namespace vorn::standin {

// A creator's account on the uploader service.
struct CreatorAccount {
  std::string username;
  std::string password;
  std::string email;
  std::string apiKey;
  std::string gumroad;
  std::string shopify;
  std::string created;
  int64_t accountType = 1;
  bool active = true;
  bool charge = false;
};

}  // namespace vorn::standin
