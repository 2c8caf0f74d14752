#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vorn::standin {

// One publish attempt made with a code.
struct CodeUpload {
  int64_t id = 0;
  std::string status;
  std::string finished;
  std::string created;

  nlohmann::ordered_json toJson() const {
    return {{"id", id}, {"status", status}, {"finished", finished}, {"created", created}};
  }
};

// A code sold for one avatar. A free code has no redeemer; redeeming binds
// it to a VRChat user id; a finished publish marks it used.
struct CodeRecord {
  int64_t id = 0;
  std::string code;
  int64_t avatarId = 0;
  std::string created;
  bool used = false;
  std::string redeemedBy;  // VRChat user id, "" while free
  std::vector<CodeUpload> uploads;

  // The flat form of the creator's code listing.
  nlohmann::ordered_json toFlatJson() const {
    return {{"id", id}, {"code", code}, {"created", created}, {"used", used}, {"user", redeemedBy}};
  }
};

}  // namespace vorn::standin
