// Turning text into JSON values and back.
//
//   engine::Json doc = engine::parseJson(response.text());   // throws JsonError
//   request.body = engine::TextBody{engine::writeJson(body)};
#pragma once

#include <string>
#include <string_view>

#include "engine/json/json.h"

namespace vorn::engine {

// Parses a whole document. Anything that is not exactly one JSON value
// (empty text, trailing garbage, comments, invalid UTF-8 in strings) throws
// JsonError with the byte position, without quoting the text.
Json parseJson(std::string_view text);

// Writes compactly: no spaces, keys in the value's own order, non-ASCII kept
// as UTF-8. Invalid UTF-8 inside a string is written as U+FFFD instead of
// failing.
std::string writeJson(const Json& value);

}  // namespace vorn::engine
