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

void HttpResponse::addHeaderLine(std::string_view name, std::string_view value) {
  std::string key(name);
  for (char& c : key) c = g_ascii_tolower(c);
  while (!value.empty() &&
         (value.back() == ' ' || value.back() == '\t' || value.back() == '\r' || value.back() == '\n')) {
    value.remove_suffix(1);
  }
  auto [entry, inserted] = headers.try_emplace(std::move(key), value);
  if (!inserted) entry->second.append(",").append(value);
}

}  // namespace vorn::engine
