// Turning response bytes into text by the charset the response names.
//
//   std::string text = engine::decodeText(bytes, engine::charsetOf(contentType));
//
// The result is always valid UTF-8: bytes that the charset cannot decode
// become U+FFFD. Only UTF-8, US-ASCII, ISO-8859-1 and windows-1252 are
// read; an empty charset, or any other, decodes as Latin-1, the HTTP
// default.
#pragma once

#include <string>
#include <string_view>

#include "engine/net/http_request.h"

namespace vorn::engine {

// The "charset" parameter of a Content-Type value, unquoted; "" if none.
std::string charsetOf(std::string_view contentType);

std::string decodeText(const Bytes& bytes, std::string_view charset);

}  // namespace vorn::engine
