// HttpClient: every HTTP request of the program, on one libsoup session and
// the GLib main loop.
//
//   engine::HttpResponse response = co_await engine::HttpClient::shared().send(
//       engine::HttpRequest::get(vrcApiBase + "/auth/user", vrcUser.headers()));
//
// What it does and does not do:
// - Sends the request's headers exactly, plus what HTTP itself needs (Host,
//   Content-Length, Accept-Encoding for the compressed replies that libsoup
//   decodes). No User-Agent of its own: callers that need one send it.
// - No retries and no time-outs of its own: the session's I/O timeout is off;
//   a request waits as long as the server keeps the connection. (Idle
//   keep-alive connections are closed after 60 s; libsoup may open a new
//   connection when a reused one turns out to be closed before the request
//   was answered.)
// - No cookie jar: cookies are headers that the caller reads and sends.
// - Redirects: libsoup's default, which follows 301/302/303/307/308 for
//   GET; for other methods it follows 303, and 301/302 after a POST, as GET.
// - Any status is a result. A transport failure throws TransportError from
//   the awaited task.
// - Destroying the awaiting coroutine frame (its page went away) cancels the
//   request; the late reply touches nothing.
// - Logs nothing: header values and bodies carry secrets.
#pragma once

#include <functional>
#include <optional>

#include "engine/async/task.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"
#include "engine/net/transport_error.h"

typedef struct _SoupSession SoupSession;

namespace vorn::engine {

class HttpClient {
 public:
  HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // The process-wide client; it lives until the process ends.
  static HttpClient& shared();

  Task<HttpResponse> send(HttpRequest request);

  // Test seam: sees each request as data before anything is sent. Returning
  // a response answers the request without the network; returning nullopt
  // lets it go out; throwing (e.g. TransportError) fails it. An empty
  // function removes the interceptor.
  using Interceptor = std::function<std::optional<HttpResponse>(const HttpRequest&)>;
  void setInterceptor(Interceptor interceptor);

  SoupSession* session() const { return session_; }

 private:
  SoupSession* session_;
  Interceptor interceptor_;
};

}  // namespace vorn::engine
