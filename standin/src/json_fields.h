#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::standin {

// Strict reading of untrusted JSON bodies: every failure is an HttpError 400
// whose message names the key, never an exception of the JSON library.
namespace json_fields {

// The body parsed as a JSON object ("malformed JSON" / "expected a JSON
// object" otherwise).
nlohmann::ordered_json parseObject(std::string_view body);

const nlohmann::ordered_json& require(const nlohmann::ordered_json& object, const char* key);
std::string requireString(const nlohmann::ordered_json& object, const char* key);
int64_t requireInteger(const nlohmann::ordered_json& object, const char* key);
bool requireBool(const nlohmann::ordered_json& object, const char* key);
std::vector<std::string> requireStringList(const nlohmann::ordered_json& object, const char* key);

// Present and of the right type, or absent; a present key of another type
// (null included) is a 400.
bool optionalString(const nlohmann::ordered_json& object, const char* key, std::string& out);
bool optionalBool(const nlohmann::ordered_json& object, const char* key, bool& out);
bool optionalInteger(const nlohmann::ordered_json& object, const char* key, int64_t& out);

}  // namespace json_fields
}  // namespace vorn::standin
