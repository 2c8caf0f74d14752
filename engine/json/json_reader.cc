#include "engine/json/json_reader.h"

#include <cmath>
#include <limits>

#include "engine/json/json_error.h"

namespace vorn::engine {
namespace {

const char* typeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    default:
      return "not a JSON value";
  }
}

// Doubles represent every integer up to 2^53 exactly; beyond that an
// integral double may stand for a different number than the one written.
constexpr double kLargestExactInteger = 9007199254740992.0;

}  // namespace

JsonReader::JsonReader(const Json& value, std::string path) : value_(&value), path_(std::move(path)) {}

void JsonReader::fail(const std::string& problem) const {
  std::string subject = path_.empty() ? "the JSON document" : "JSON key \"" + path_ + "\"";
  throw JsonError(subject + " " + problem);
}

void JsonReader::requireObject() const {
  if (!value_->is_object()) fail(std::string("is not an object (it is ") + typeName(*value_) + ")");
}

std::string JsonReader::childPath(std::string_view key) const {
  if (path_.empty()) return std::string(key);
  return path_ + "." + std::string(key);
}

const Json* JsonReader::find(std::string_view key) const {
  requireObject();
  auto found = value_->find(key);
  return found == value_->end() ? nullptr : &*found;
}

const Json& JsonReader::member(std::string_view key) const {
  const Json* found = find(key);
  if (found == nullptr) JsonReader(*value_, childPath(key)).fail("is missing");
  return *found;
}

bool JsonReader::has(std::string_view key) const { return find(key) != nullptr; }

std::string JsonReader::asString() const {
  if (!value_->is_string()) fail(std::string("is not a string (it is ") + typeName(*value_) + ")");
  return value_->get_ref<const std::string&>();
}

std::int64_t JsonReader::asInteger() const {
  if (value_->is_number_integer() && !value_->is_number_unsigned()) return value_->get<std::int64_t>();
  if (value_->is_number_unsigned()) {
    auto unsignedValue = value_->get<std::uint64_t>();
    if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      fail("is out of the integer range");
    return static_cast<std::int64_t>(unsignedValue);
  }
  if (value_->is_number_float()) {
    double number = value_->get<double>();
    if (!std::isfinite(number) || std::trunc(number) != number) fail("is not a whole number");
    if (std::fabs(number) > kLargestExactInteger) fail("is out of the integer range");
    return static_cast<std::int64_t>(number);
  }
  fail(std::string("is not an integer (it is ") + typeName(*value_) + ")");
}

double JsonReader::asNumber() const {
  if (!value_->is_number()) fail(std::string("is not a number (it is ") + typeName(*value_) + ")");
  return value_->get<double>();
}

bool JsonReader::asBoolean() const {
  if (!value_->is_boolean()) fail(std::string("is not a boolean (it is ") + typeName(*value_) + ")");
  return value_->get<bool>();
}

void JsonReader::requireArray() const {
  if (!value_->is_array()) fail(std::string("is not an array (it is ") + typeName(*value_) + ")");
}

std::size_t JsonReader::size() const {
  requireArray();
  return value_->size();
}

JsonReader JsonReader::at(std::size_t index) const {
  requireArray();
  if (index >= value_->size()) fail("has no element " + std::to_string(index));
  return JsonReader((*value_)[index], path_ + "[" + std::to_string(index) + "]");
}

std::string JsonReader::string(std::string_view key) const {
  return JsonReader(member(key), childPath(key)).asString();
}

std::int64_t JsonReader::integer(std::string_view key) const {
  return JsonReader(member(key), childPath(key)).asInteger();
}

std::int64_t JsonReader::integerInRange(std::string_view key, std::int64_t lowest, std::int64_t highest) const {
  const JsonReader child(member(key), childPath(key));
  const std::int64_t value = child.asInteger();
  // The value itself is left out, as in every other refusal.
  if (value < lowest || value > highest) {
    child.fail("is outside the range " + std::to_string(lowest) + " to " + std::to_string(highest));
  }
  return value;
}

double JsonReader::number(std::string_view key) const { return JsonReader(member(key), childPath(key)).asNumber(); }

bool JsonReader::boolean(std::string_view key) const { return JsonReader(member(key), childPath(key)).asBoolean(); }

JsonReader JsonReader::object(std::string_view key) const {
  JsonReader child(member(key), childPath(key));
  child.requireObject();
  return child;
}

JsonReader JsonReader::array(std::string_view key) const {
  JsonReader child(member(key), childPath(key));
  child.requireArray();  // the elements are read later
  return child;
}

std::vector<std::string> JsonReader::strings(std::string_view key) const {
  return array(key).list([](const JsonReader& element) { return element.asString(); });
}

namespace {

// A present, non-null member as a reader; nullopt for missing or null.
std::optional<JsonReader> present(const Json* found, std::string path) {
  if (found == nullptr || found->is_null()) return std::nullopt;
  return JsonReader(*found, std::move(path));
}

}  // namespace

std::optional<std::string> JsonReader::optionalString(std::string_view key) const {
  auto child = present(find(key), childPath(key));
  if (!child) return std::nullopt;
  return child->asString();
}

std::optional<std::int64_t> JsonReader::optionalInteger(std::string_view key) const {
  auto child = present(find(key), childPath(key));
  if (!child) return std::nullopt;
  return child->asInteger();
}

std::optional<double> JsonReader::optionalNumber(std::string_view key) const {
  auto child = present(find(key), childPath(key));
  if (!child) return std::nullopt;
  return child->asNumber();
}

std::optional<bool> JsonReader::optionalBoolean(std::string_view key) const {
  auto child = present(find(key), childPath(key));
  if (!child) return std::nullopt;
  return child->asBoolean();
}

std::optional<JsonReader> JsonReader::optionalObject(std::string_view key) const {
  auto child = present(find(key), childPath(key));
  if (child) child->requireObject();
  return child;
}

std::optional<JsonReader> JsonReader::optionalArray(std::string_view key) const {
  auto child = present(find(key), childPath(key));
  if (child) child->requireArray();
  return child;
}

}  // namespace vorn::engine
