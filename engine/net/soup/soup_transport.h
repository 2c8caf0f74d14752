// SoupTransport: HttpClient's requests on libsoup, in two sessions (see
// ConnectionPool): the main one, six connections per host and ten in all,
// and the one for images, two per host and four in all. Redirects follow
// redirect_rule.h; each request's reply is read within its limits by an
// HttpTransfer. Loading this library registers it as the transport.
#pragma once

#include <libsoup/soup.h>

#include "engine/net/http_client.h"
#include "engine/net/http_transport.h"

namespace vorn::engine {

class SoupTransport : public HttpTransport {
 public:
  SoupTransport();
  SoupTransport(const SoupTransport&) = delete;
  SoupTransport& operator=(const SoupTransport&) = delete;
  ~SoupTransport() override;

  Task<HttpResponse> send(HttpRequest request, const HttpLimits& limits) override;
  Task<HttpResponse> download(HttpRequest request, std::string path, std::uint64_t limit,
                              const HttpLimits& limits) override;

  SoupSession* session(ConnectionPool pool) const { return pool == ConnectionPool::images ? imageSession_ : session_; }

 private:
  SoupSession* session_;
  SoupSession* imageSession_;
};

// The libsoup session behind `client`'s requests of `pool` (tests watch its
// connections).
SoupSession* soupSessionOf(HttpClient& client, ConnectionPool pool = ConnectionPool::main);

}  // namespace vorn::engine
