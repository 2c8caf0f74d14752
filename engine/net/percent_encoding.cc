#include "engine/net/percent_encoding.h"

namespace vorn::engine {
namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string encode(std::string_view text, bool spaceAsPlus) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out += ch;
    } else if (spaceAsPlus && c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace

std::string encodePathSegment(std::string_view text) { return encode(text, false); }

bool isDotSegment(std::string_view text) { return text == "." || text == ".."; }

bool isUnsafePathSegment(std::string_view text) { return text.empty() || isDotSegment(text); }

std::string encodeQueryValue(std::string_view text) { return encode(text, false); }

std::string encodeFormComponent(std::string_view text) { return encode(text, true); }

}  // namespace vorn::engine
