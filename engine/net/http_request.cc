#include "engine/net/http_request.h"

#include <glib.h>

namespace vorn::engine {

HttpRequest HttpRequest::get(std::string url, HttpHeaders headers) {
  return HttpRequest{"GET", std::move(url), std::move(headers), NoBody{}};
}

HttpRequest HttpRequest::post(std::string url, HttpHeaders headers, HttpBody body) {
  return HttpRequest{"POST", std::move(url), std::move(headers), std::move(body)};
}

HttpRequest HttpRequest::put(std::string url, HttpHeaders headers, HttpBody body) {
  return HttpRequest{"PUT", std::move(url), std::move(headers), std::move(body)};
}

std::optional<std::string> HttpRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && g_ascii_strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
  }
  return std::nullopt;
}

}  // namespace vorn::engine
