// HttpTransport: what puts HttpClient's requests on the wire. The one the
// program uses is libsoup's (engine/net/soup/soup_transport.h), in a library
// of its own, libvorn_engine_net: libsoup and the dozen libraries it brings
// (SQLite, Kerberos, nghttp2, …) cost more to load and link than the app
// library itself, and nothing on the way to the first frame needs them. The
// library is opened when the first request is sent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/async/task.h"
#include "engine/net/http_limits.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"

namespace vorn::engine {

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // As HttpClient::send and HttpClient::download, within `limits`.
  virtual Task<HttpResponse> send(HttpRequest request, const HttpLimits& limits) = 0;
  virtual Task<HttpResponse> download(HttpRequest request, std::string path, std::uint64_t limit,
                                      const HttpLimits& limits) = 0;
};

using HttpTransportFactory = std::function<std::unique_ptr<HttpTransport>()>;

// Called by the library that holds a transport when it is loaded.
void registerHttpTransport(HttpTransportFactory factory);

// A new transport of the registered kind; opens libvorn_engine_net (beside
// this library) first when none is registered. Throws TransportError when
// the library cannot be opened.
std::unique_ptr<HttpTransport> newHttpTransport();

}  // namespace vorn::engine
