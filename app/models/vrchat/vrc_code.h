// VrcCode: one code that the buyer has redeemed, as the uploader service
// lists it on POST "/codes", with the avatar it unlocks and the publish
// attempts made with it.
//
// A code is its text: two records are equal, and hash alike, when their
// `code` texts are equal, whatever else they say. Records are read once and
// never changed; a fresh list replaces an old one whole (VrcCodeState).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/json/json.h"
#include "engine/json/json_reader.h"

namespace vorn {

// The avatar a code unlocks: the creator's avatar record on the uploader
// service, whose thumbnail the pages show.
struct VrcUploadAvatar {
  std::int64_t id = -1;
  std::string name;
};

// One publish attempt made with a code, as the service describes it.
struct VrcUpload {
  std::int64_t id = 0;
  std::string status;
  std::string finished;
  std::string created;
};

class VrcCode {
 public:
  std::int64_t id = 0;
  std::string code;
  std::string created;
  bool used = false;
  VrcUploadAvatar avatar;
  std::vector<VrcUpload> uploads;  // empty when the service sends none

  // Strict readers: a required key that is missing, null or of another type
  // throws engine::JsonError naming it; a list fails as a whole.
  static VrcCode fromJson(const engine::Json& json);
  static VrcCode fromJson(const engine::JsonReader& code);
  // A reply that is an array of codes, read one at a time; null gives an
  // empty list.
  static std::vector<VrcCode> fromJsonList(std::string_view text);

  // The buyer's redeemed codes; empty while signed out (nothing is sent)
  // and on any refusal.
  static engine::Task<std::vector<VrcCode>> myCodes();
  // Binds `code` to the buyer's account; true on status 200. Sent even
  // while signed out, with an empty session.
  static engine::Task<bool> redeem(std::string code);

  bool operator==(const VrcCode& other) const { return code == other.code; }
};

}  // namespace vorn

template <>
struct std::hash<vorn::VrcCode> {
  std::size_t operator()(const vorn::VrcCode& code) const noexcept { return std::hash<std::string>{}(code.code); }
};
