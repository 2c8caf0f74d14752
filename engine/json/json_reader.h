// JsonReader: strict reading of decoded JSON.
//
//   engine::Json doc = engine::parseJson(response.text());
//   engine::JsonReader code(doc);
//   std::int64_t id = code.integer("id");
//   std::string name = code.object("avatar").string("name");
//   auto uploads = code.has("uploads")
//       ? code.array("uploads").list([](const engine::JsonReader& u) { return u.string("status"); })
//       : std::vector<std::string>{};
//
// A required key that is missing, null or of another type throws JsonError
// naming its path ("avatar.name", "uploads[1].status"). Optional readers give
// nullopt for a missing or null key but still throw on another type. A list
// is read as a whole: one bad element fails it. Integers must be whole
// numbers within the range of int64 (a number with a fraction, or a float
// beyond 2^53 whose exact value is lost, is refused).
//
// A reader refers to the JSON value it was made from; keep that alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/json.h"

namespace vorn::engine {

class JsonReader {
 public:
  // `path` names `value` in error messages; empty for a whole document.
  explicit JsonReader(const Json& value, std::string path = {});

  const Json& value() const { return *value_; }
  const std::string& path() const { return path_; }
  bool isNull() const { return value_->is_null(); }

  // Object members. `has` is true for a present key, even one that is null.
  bool has(std::string_view key) const;
  std::string string(std::string_view key) const;
  std::int64_t integer(std::string_view key) const;
  // An integer from `lowest` to `highest` (both included), such as a number
  // that stands for one of a few choices; any other is refused like a value
  // of another type.
  std::int64_t integerInRange(std::string_view key, std::int64_t lowest, std::int64_t highest) const;
  double number(std::string_view key) const;
  bool boolean(std::string_view key) const;
  JsonReader object(std::string_view key) const;
  JsonReader array(std::string_view key) const;
  std::vector<std::string> strings(std::string_view key) const;

  std::optional<std::string> optionalString(std::string_view key) const;
  std::optional<std::int64_t> optionalInteger(std::string_view key) const;
  std::optional<double> optionalNumber(std::string_view key) const;
  std::optional<bool> optionalBoolean(std::string_view key) const;
  std::optional<JsonReader> optionalObject(std::string_view key) const;
  std::optional<JsonReader> optionalArray(std::string_view key) const;

  // This value itself.
  std::string asString() const;
  std::int64_t asInteger() const;
  double asNumber() const;
  bool asBoolean() const;

  // The number of elements of this array, and one of them, named "path[i]".
  std::size_t size() const;
  JsonReader at(std::size_t index) const;

  // Reads every element of this array with `read(const JsonReader&)`. One
  // reader at a time is made, as its element is read: a long array costs
  // the values it yields, not a reader per element on top.
  template <typename Read>
  auto list(Read&& read) const -> std::vector<std::decay_t<decltype(read(std::declval<const JsonReader&>()))>> {
    std::vector<std::decay_t<decltype(read(std::declval<const JsonReader&>()))>> result;
    const std::size_t count = size();
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.push_back(read(at(i)));
    return result;
  }

 private:
  const Json& member(std::string_view key) const;  // throws if missing
  const Json* find(std::string_view key) const;    // null if missing
  std::string childPath(std::string_view key) const;
  void requireObject() const;
  void requireArray() const;
  [[noreturn]] void fail(const std::string& problem) const;

  const Json* value_;
  std::string path_;
};

}  // namespace vorn::engine
