// Code and AvatarCodeList: the creator's codes as the uploader service lists
// them, and the five operations on them.
//
// A code comes in two shapes. The flat one is the record itself:
//   {"id": 17, "code": "AURO-FREE-0001", "created": "…", "used": false, "user": ""}
// The nested one wraps it with the avatar it belongs to, and the key "avatar"
// alone says which shape it is:
//   {"code": {…the flat record…}, "avatar": {"name": "Aurora Fox", …}}
// A code read from the nested shape always has an avatarName, empty when the
// service sent none; one read from the flat shape has none at all.
//
// Pages share these records by pointer: the codes page's list, the avatar
// codes page and the lookup page hold the same Code, so marking it used on
// one page shows on the others.
//
// Refusals come back as results (an empty list, nullptr, nullopt, false); a
// transport failure or a reply of another shape fails the task
// (engine::TransportError, engine::JsonError).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/json/json.h"
#include "engine/json/json_reader.h"

namespace vorn {

class AvatarCodeList;

class Code {
 public:
  std::int64_t id = 0;
  std::string code;
  std::string created;  // as the service writes it; shown, never parsed
  bool used = false;
  std::string user;
  std::optional<std::string> avatarName;

  // Strict readers: a required key that is missing, null or of another type
  // throws engine::JsonError naming it; a list fails as a whole.
  static Code fromJson(const engine::Json& json);
  static Code fromJson(const engine::JsonReader& json);
  // Null gives an empty list; every element must be a code object.
  static std::vector<std::shared_ptr<Code>> fromJsonList(const engine::JsonReader& json);

  // The creator's avatars with their codes, at most `limit` codes (0: no
  // bound). Empty on any status but 200.
  static engine::Task<std::vector<std::shared_ptr<AvatarCodeList>>> getCodes(std::int64_t limit);
  // One code by its text (sent as one path segment, whatever it holds);
  // nullptr on any status but 200.
  static engine::Task<std::shared_ptr<Code>> lookupCode(std::string code);

  // Marks the code used (`use`) or unused: the record changes at once and
  // stays so whatever the service answers; true when it answered 200. The
  // task holds only the id, so it may outlive this record.
  engine::Task<bool> toggleCode(bool use);
};

class AvatarCodeList {
 public:
  std::int64_t id = 0;  // the creator's avatar record
  std::string name;
  std::vector<std::shared_ptr<Code>> codes;  // in the order received
  std::int64_t count = 0;                    // as the service reports it

  static AvatarCodeList fromJson(const engine::Json& json);
  static AvatarCodeList fromJson(const engine::JsonReader& json);
  // A reply that is an array of avatars' code lists, read one at a time.
  static std::vector<std::shared_ptr<AvatarCodeList>> fromJsonList(std::string_view text);

  // Asks the service to mark every code of this avatar unused; true on 200.
  // The records here stay as they are (pages reload).
  engine::Task<bool> resetAvatarCode() const;
  // A new code for this avatar, authorised by the creator's API key alone;
  // nullopt on any status but 200, or when the answer names no code.
  engine::Task<std::optional<std::string>> generateNewCode() const;
};

}  // namespace vorn
