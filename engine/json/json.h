// The JSON value type of the whole program: nlohmann's ordered_json, which
// keeps object keys in the order they were inserted, so a body written from
// an initializer list goes out with its keys in that order.
//
//   engine::Json body = {{"id", id}, {"username", name}, {"displayName", shown}};
//   std::string text = engine::writeJson(body);  // {"id":"…","username":"…","displayName":"…"}
#pragma once

#include <nlohmann/json.hpp>

namespace vorn::engine {

using Json = nlohmann::ordered_json;

}  // namespace vorn::engine
