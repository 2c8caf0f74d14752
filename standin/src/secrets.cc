#include "secrets.h"

#include <glib.h>

#include <cstdio>

namespace vorn::standin {

bool sameSecret(std::string_view a, std::string_view b) {
  // Walk the longer of the two so that a short guess takes as long as a long
  // one; a length mismatch still fails.
  const size_t n = a.size() > b.size() ? a.size() : b.size();
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0 && !a.empty();
}

std::string randomToken(std::string_view prefix) {
  std::string token(prefix);
  char hex[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(hex, sizeof hex, "%08x", g_random_int());
    token += hex;
  }
  return token;
}

}  // namespace vorn::standin
