// Answers the HTTP client's requests from the fuzz input: the input is cut
// at each 0xFF byte (which never stands in UTF-8 text) into the bodies of
// the successive replies, all with status 200 and a UTF-8 JSON type. A
// request beyond the last body gets an empty one.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http_client.h"

namespace vorn::fuzz {

inline void answerWith(std::string_view input) {
  auto bodies = std::make_shared<std::vector<std::string>>();
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = input.find('\xff', start);
    bodies->emplace_back(input.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  auto next = std::make_shared<std::size_t>(0);
  engine::HttpClient::shared().setInterceptor([bodies, next](const engine::HttpRequest&) {
    engine::HttpResponse response;
    response.status = 200;
    response.headers["content-type"] = "application/json; charset=utf-8";
    const std::string body = *next < bodies->size() ? (*bodies)[*next] : std::string();
    ++*next;
    response.body.assign(body.begin(), body.end());
    return std::optional<engine::HttpResponse>(std::move(response));
  });
}

}  // namespace vorn::fuzz
