#include "engine/net/http_response.h"

#include <glib.h>

#include "engine/net/text_decoding.h"

namespace vorn::engine {

std::string HttpResponse::text() const {
  auto contentType = header("content-type");
  return decodeText(body, contentType ? charsetOf(*contentType) : "");
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  std::string key(name);
  for (char& c : key) c = g_ascii_tolower(c);
  auto found = headers.find(key);
  if (found == headers.end()) return std::nullopt;
  return found->second;
}

}  // namespace vorn::engine
