// HttpClient: every HTTP request of the program, on libsoup (through the
// transport of engine/net/http_transport.h, loaded with the first request)
// and the GLib main loop.
//
//   engine::HttpResponse response = co_await engine::HttpClient::shared().send(
//       engine::HttpRequest::get(vrcApiBase + "/auth/user", vrcUser.headers()));
//
// What it does and does not do:
// - Sends the request's headers exactly, plus what HTTP itself needs (Host,
//   Content-Length, Accept-Encoding for the compressed replies that libsoup
//   decodes). No User-Agent of its own: callers that need one send it.
// - No retries. Time limits (see http_limits.h): a request fails when it has
//   no connection within the connect limit, when nothing moves for its
//   idle limit, or when it is not over within its total limit; TCP
//   keep-alive is on for every connection. Idle keep-alive connections are
//   closed after 60 s; libsoup may open a new connection when a reused one
//   turns out to be closed before the request was answered.
// - Two pools of connections (see ConnectionPool): the main one, six per
//   host and ten in all, and the one for images, two per host and four in
//   all.
// - Bounded replies: a body is kept only up to its limit (the request's, or
//   the client's), counted after decompression while it is read; a longer
//   one fails with ReplyTooLargeError and the rest is never read.
// - No cookie jar: cookies are headers that the caller reads and sends.
// - Redirects (see redirect_rule.h): a request with a credential never
//   follows one, nor does any request that does not allow it; its 3xx is
//   the result. A credential-free GET that allows redirects follows up to
//   its number of them, never from https to http.
// - Any status is a result. A transport failure (a time limit included)
//   throws TransportError from the awaited task.
// - Destroying the awaiting coroutine frame (its page went away) cancels the
//   request; the late reply touches nothing.
// - Writes nothing to the console: header values and bodies carry secrets.
//   Callers report a failure in their own words (engine::consoleLine).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/net/http_limits.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"
#include "engine/net/http_transport.h"
#include "engine/net/reply_too_large_error.h"
#include "engine/net/transport_error.h"

namespace vorn::engine {

class HttpClient {
 public:
  explicit HttpClient(HttpLimits limits = HttpLimits::fromBuild());
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // The process-wide client; it lives until the process ends.
  static HttpClient& shared();

  Task<HttpResponse> send(HttpRequest request);

  // A GET whose body is too large to hold in memory (a package download):
  // on status 200 the body is streamed into a hidden file beside `path`,
  // which replaces `path` once the body is whole; the response then has an
  // empty body. Any other status leaves `path` alone and reads its body as
  // send does. Past `limit` bytes it fails with ReplyTooLargeError; on any
  // failure (FileError when the file cannot be written) the partial file is
  // removed before the failure reaches the caller, and `path` is left as it
  // was. The file is on the disk (fsync) before it replaces `path`. The
  // interceptor is not consulted.
  Task<HttpResponse> download(HttpRequest request, std::string path, std::uint64_t limit);

  // Test seam: sees each request as data before anything is sent. Returning
  // a response answers the request without the network; returning nullopt
  // lets it go out; throwing (e.g. TransportError) fails it. An empty
  // function removes the interceptor.
  using Interceptor = std::function<std::optional<HttpResponse>(const HttpRequest&)>;
  void setInterceptor(Interceptor interceptor);

  // The limits for the requests sent from now on (tests use short ones).
  void setLimits(HttpLimits limits) { limits_ = limits; }
  const HttpLimits& limits() const { return limits_; }

  // What puts the requests on the wire; made, and its library loaded, on
  // first use. Throws TransportError when the library cannot be loaded.
  HttpTransport& transport();

 private:
  std::unique_ptr<HttpTransport> transport_;
  HttpLimits limits_;
  Interceptor interceptor_;
};

}  // namespace vorn::engine
