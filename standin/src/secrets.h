#pragma once

#include <string>
#include <string_view>

namespace vorn::standin {

// Compares two secrets in time that depends only on their lengths, so that a
// caller cannot find a password, API key or session byte by byte.
bool sameSecret(std::string_view a, std::string_view b);

// A fresh random token: prefix followed by 32 hex digits from GLib's random
// source.
std::string randomToken(std::string_view prefix);

}  // namespace vorn::standin
