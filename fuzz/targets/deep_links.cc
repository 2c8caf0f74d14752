// A deep link as the desktop hands it over, read as the app reads it: the
// route after the prefix, and a quick upload's code. The code then goes
// into a request address as one path segment, so it must never change the
// address's shape: no "/", "?" or "#" survives encoding, and decoding gives
// the code back byte for byte.
#include <glib.h>

#include <string>

#include "app/deep_link.h"
#include "engine/net/percent_encoding.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::string> route = vorn::routeOfLink(vorn::fuzz::textOf(data, size));
  if (!route) return 0;
  const std::optional<std::string> code = vorn::quickUploadCodeOf(*route);
  if (!code) return 0;
  const std::string segment = vorn::engine::encodePathSegment(*code);
  if (segment.find_first_of("/?#") != std::string::npos) __builtin_trap();
  GBytes* bytes = g_uri_unescape_bytes(segment.c_str(), static_cast<gssize>(segment.size()), nullptr, nullptr);
  if (bytes == nullptr) __builtin_trap();
  gsize length = 0;
  const auto* back = static_cast<const char*>(g_bytes_get_data(bytes, &length));
  if (std::string(back == nullptr ? "" : back, length) != *code) __builtin_trap();
  g_bytes_unref(bytes);
  return 0;
}
