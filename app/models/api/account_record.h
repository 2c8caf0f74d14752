// AccountRecord: the creator's account as the uploader service answers
// "/login", GET "/account" and POST "/account".
//
// Read strictly: every key is required with its type ("account-type" an
// integer, which is checked but not used), except "session", which may be
// absent (GET and POST "/account" do not repeat it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/json/json.h"

namespace vorn {

struct AccountRecord {
  std::string username;
  std::string email;
  std::int64_t accountType = 0;
  bool active = false;
  std::string created;
  std::string gumroad;
  std::string shopify;
  std::optional<std::string> session;
  bool charge = false;
  std::string apiKey;

  // Throws engine::JsonError naming the key that does not fit.
  static AccountRecord fromJson(const engine::Json& json);
};

}  // namespace vorn
