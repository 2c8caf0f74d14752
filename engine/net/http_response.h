// HttpResponse: what came back for one request. Every status is a result,
// 404 and 500 included; only a failed transport throws (TransportError).
//
//   engine::HttpResponse response = co_await client.send(request);
//   if (response.status != 200) co_return false;
//   engine::Json doc = engine::parseJson(response.text());
//   auto cookie = response.header("set-cookie");
//
// `headers` is keyed by lower-case name. Where a header came on several
// lines, its values are each trimmed at their end and joined by "," (no
// space): two Set-Cookie lines "a=1; Path=/" and "b=2" read "a=1; Path=/,b=2".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/http_request.h"

namespace vorn::engine {

struct HttpResponse {
  int status = 0;
  std::map<std::string, std::string> headers;
  Bytes body;

  const Bytes& bytes() const { return body; }

  // The body decoded by the charset of the Content-Type (Latin-1 when it
  // names none or one we do not know); undecodable bytes become U+FFFD.
  std::string text() const;

  // A header by name in any case.
  std::optional<std::string> header(std::string_view name) const;

  // Takes one header line of the reply: the name lower-cased, the value
  // trimmed at its end, joined with "," to what came before under that name.
  void addHeaderLine(std::string_view name, std::string_view value);
};

}  // namespace vorn::engine
