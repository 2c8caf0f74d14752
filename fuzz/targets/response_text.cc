// Response decoding: the first line is the Content-Type, the rest the body.
// The charset is picked from the type and the body decoded by it; the text
// must always be valid UTF-8. Header lookup by any case finds the header.
#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/net/http_response.h"
#include "engine/net/text_decoding.h"
#include "fuzz_support.h"

namespace {

// Valid UTF-8; unlike g_utf8_validate with a length, U+0000 is allowed
// (a body may hold NUL characters).
bool validUtf8(const std::string& text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t nul = std::min(text.find('\0', start), text.size());
    if (!g_utf8_validate(text.data() + start, static_cast<gssize>(nul - start), nullptr)) return false;
    start = nul + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = vorn::fuzz::textOf(data, size);
  const std::size_t newline = input.find('\n');
  const std::string contentType(input.substr(0, newline));
  const std::string_view body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  const std::string charset = vorn::engine::charsetOf(contentType);
  vorn::engine::HttpResponse response;
  response.status = 200;
  response.headers["content-type"] = contentType;
  response.body.assign(body.begin(), body.end());
  const std::string text = response.text();
  if (!validUtf8(text)) std::abort();
  if (vorn::engine::decodeText(response.body, charset) != text) std::abort();
  if (response.header("Content-TYPE") != contentType) std::abort();
  return 0;
}
