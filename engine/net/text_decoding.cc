#include "engine/net/text_decoding.h"

#include <glib.h>

#include <cerrno>

namespace vorn::engine {
namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = g_ascii_tolower(c);
  return out;
}

void appendCodePoint(std::string& out, gunichar c) {
  char buffer[6];
  out.append(buffer, g_unichar_to_utf8(c, buffer));
}

std::string decodeLatin1(const Bytes& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) appendCodePoint(out, b);
  return out;
}

std::string decodeAscii(const Bytes& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) {
    if (b < 0x80)
      out += static_cast<char>(b);
    else
      out += kReplacement;
  }
  return out;
}

std::string decodeUtf8(const Bytes& bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* start = reinterpret_cast<const char*>(bytes.data());
  const char* end = start + bytes.size();
  const char* at = start;
  while (at < end) {
    const char* validEnd = nullptr;
    g_utf8_validate_len(at, static_cast<gsize>(end - at), &validEnd);
    out.append(at, validEnd);
    at = validEnd;
    if (at == end) break;
    if (*at == '\0') {
      out += '\0';  // valid in UTF-8; GLib only stops there
    } else {
      out += kReplacement;
    }
    ++at;
  }
  return out;
}

// windows-1252 through iconv (the only charset that goes there, by our own
// name for it); false when iconv does not know it.
bool decodeWithIconv(const Bytes& bytes, const std::string& charset, std::string& out) {
  GIConv converter = g_iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<GIConv>(-1)) return false;
  auto* in = reinterpret_cast<gchar*>(const_cast<std::uint8_t*>(bytes.data()));
  gsize inLeft = bytes.size();
  char buffer[4096];
  while (inLeft > 0) {
    gchar* outAt = buffer;
    gsize outLeft = sizeof buffer;
    gsize result = g_iconv(converter, &in, &inLeft, &outAt, &outLeft);
    int error = errno;
    out.append(buffer, static_cast<std::size_t>(outAt - buffer));
    if (result != static_cast<gsize>(-1)) break;
    if (error == E2BIG) continue;
    out += kReplacement;
    if (error == EILSEQ) {
      ++in;  // skip the byte that cannot start a character
      --inLeft;
    } else {
      break;  // EINVAL: the text ends inside a character
    }
  }
  // Flush a shift state, if the charset has one.
  gchar* outAt = buffer;
  gsize outLeft = sizeof buffer;
  g_iconv(converter, nullptr, nullptr, &outAt, &outLeft);
  out.append(buffer, static_cast<std::size_t>(outAt - buffer));
  g_iconv_close(converter);
  return true;
}

}  // namespace

std::string charsetOf(std::string_view contentType) {
  std::size_t start = contentType.find(';');
  while (start != std::string_view::npos) {
    std::size_t next = contentType.find(';', start + 1);
    std::string_view parameter =
        trim(contentType.substr(start + 1, next == std::string_view::npos ? next : next - start - 1));
    std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos && lower(trim(parameter.substr(0, equals))) == "charset") {
      std::string_view value = trim(parameter.substr(equals + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
    start = next;
  }
  return "";
}

std::string decodeText(const Bytes& bytes, std::string_view charset) {
  // Only these charsets are read; the name comes from the server and never
  // reaches iconv, which knows hundreds (stateful ones, and names it reads
  // loosely: "UTF-8//" or "ut\xff-8"). Any other decodes as Latin-1, the
  // HTTP default, as a missing one does.
  std::string name = lower(trim(charset));
  if (name == "utf-8" || name == "utf8") return decodeUtf8(bytes);
  if (name == "us-ascii" || name == "ascii") return decodeAscii(bytes);
  if (name == "windows-1252" || name == "cp1252") {
    std::string out;
    if (decodeWithIconv(bytes, "WINDOWS-1252", out)) return decodeUtf8(Bytes(out.begin(), out.end()));
  }
  return decodeLatin1(bytes);
}

}  // namespace vorn::engine
