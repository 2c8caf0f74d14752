#include "json_fields.h"

#include "http_error.h"

namespace vorn::standin::json_fields {

using nlohmann::ordered_json;

namespace {

// Deeply nested input is refused before parsing: no request of these services
// nests more than a few levels, and the parser's recursion must not be
// driven by a stranger.
bool nestsTooDeep(std::string_view body) {
  constexpr int kMaxDepth = 32;
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

ordered_json parseObject(std::string_view body) {
  if (nestsTooDeep(body)) throw HttpError(400, "JSON nested too deeply");
  ordered_json parsed = ordered_json::parse(body.begin(), body.end(), nullptr, false);
  if (parsed.is_discarded()) throw HttpError(400, "malformed JSON");
  if (!parsed.is_object()) throw HttpError(400, "expected a JSON object");
  return parsed;
}

const ordered_json& require(const ordered_json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) throw HttpError(400, std::string("missing \"") + key + "\"");
  return *it;
}

std::string requireString(const ordered_json& object, const char* key) {
  const ordered_json& value = require(object, key);
  if (!value.is_string()) throw HttpError(400, std::string("\"") + key + "\" must be a string");
  return value.get<std::string>();
}

int64_t requireInteger(const ordered_json& object, const char* key) {
  const ordered_json& value = require(object, key);
  if (!value.is_number_integer()) throw HttpError(400, std::string("\"") + key + "\" must be an integer");
  if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
    throw HttpError(400, std::string("\"") + key + "\" is out of range");
  }
  return value.get<int64_t>();
}

bool requireBool(const ordered_json& object, const char* key) {
  const ordered_json& value = require(object, key);
  if (!value.is_boolean()) throw HttpError(400, std::string("\"") + key + "\" must be a boolean");
  return value.get<bool>();
}

std::vector<std::string> requireStringList(const ordered_json& object, const char* key) {
  const ordered_json& value = require(object, key);
  if (!value.is_array()) throw HttpError(400, std::string("\"") + key + "\" must be an array of strings");
  std::vector<std::string> result;
  for (const ordered_json& item : value) {
    if (!item.is_string()) throw HttpError(400, std::string("\"") + key + "\" must be an array of strings");
    result.push_back(item.get<std::string>());
  }
  return result;
}

bool optionalString(const ordered_json& object, const char* key, std::string& out) {
  if (!object.contains(key)) return false;
  out = requireString(object, key);
  return true;
}

bool optionalBool(const ordered_json& object, const char* key, bool& out) {
  if (!object.contains(key)) return false;
  out = requireBool(object, key);
  return true;
}

bool optionalInteger(const ordered_json& object, const char* key, int64_t& out) {
  if (!object.contains(key)) return false;
  out = requireInteger(object, key);
  return true;
}

}  // namespace vorn::standin::json_fields
