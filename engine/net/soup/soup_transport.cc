#include "engine/net/soup/soup_transport.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/net/download_file.h"
#include "engine/net/redirect_rule.h"
#include "engine/net/soup/http_transfer.h"

namespace vorn::engine {
namespace {

// Connections kept open per host for the app's own calls.
constexpr guint kConnectionsPerHost = 6;
// Images go over a session of their own: a page of thumbnails is fetched
// two at a time per host, and however many stall (ten stalled ones used to
// fill libsoup's ten connections), the main session's stay free.
constexpr guint kImageConnectionsPerHost = 2;
constexpr guint kImageConnections = 4;

SoupSession* newSession(guint perHost, guint inAll) {
  return soup_session_new_with_options("timeout", 0u, "idle-timeout", 60u, "max-conns-per-host", perHost, "max-conns",
                                       inAll, nullptr);
}

// Sends `request`, following the redirects that it may follow, and returns
// the transfer of the final reply with its head.
Task<std::unique_ptr<HttpTransfer>> sendFollowing(SoupSession* session, HttpRequest request, const HttpLimits& limits,
                                                  HttpResponse& head) {
  const bool follows = mayFollowRedirects(request);
  for (int followed = 0;; ++followed) {
    std::unique_ptr<HttpTransfer> transfer = co_await HttpTransfer::start(session, request, limits);
    head = transfer->head();
    if (!follows || followed >= request.redirectsAllowed) co_return transfer;
    std::optional<std::string> next = redirectTarget(request.url, head.status, head.header("location"));
    if (!next) co_return transfer;
    // The redirect's own body is not wanted: the transfer is dropped.
    request.url = std::move(*next);
  }
}

// Loading the library makes it the transport of every HttpClient.
const bool kRegistered = [] {
  registerHttpTransport([] { return std::make_unique<SoupTransport>(); });
  return true;
}();

}  // namespace

SoupTransport::SoupTransport()
    : session_(newSession(kConnectionsPerHost, 10)),
      imageSession_(newSession(kImageConnectionsPerHost, kImageConnections)) {}

SoupTransport::~SoupTransport() {
  g_object_unref(imageSession_);
  g_object_unref(session_);
}

Task<HttpResponse> SoupTransport::send(HttpRequest request, const HttpLimits& limits) {
  const std::size_t bodyLimit = request.bodyLimit.value_or(limits.body);
  HttpResponse response;
  SoupSession* pool = session(request.pool);
  std::unique_ptr<HttpTransfer> transfer = co_await sendFollowing(pool, std::move(request), limits, response);
  response.body = co_await transfer->readAll(bodyLimit);
  co_return response;
}

Task<HttpResponse> SoupTransport::download(HttpRequest request, std::string path, std::uint64_t limit,
                                           const HttpLimits& limits) {
  const std::size_t refusalLimit = request.bodyLimit.value_or(limits.body);
  HttpResponse response;
  SoupSession* pool = session(request.pool);
  std::unique_ptr<HttpTransfer> transfer = co_await sendFollowing(pool, std::move(request), limits, response);
  if (response.status != 200) {
    response.body = co_await transfer->readAll(refusalLimit);
    co_return response;
  }
  std::unique_ptr<DownloadFile> file = co_await DownloadFile::create(std::move(path));
  std::exception_ptr failure;
  try {
    co_await transfer->readInto(file->stream(), limit);
    co_await file->commit();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return response;
  // The caller learns of the failure only once the partial file is gone.
  transfer.reset();
  co_await file->discard();
  std::rethrow_exception(failure);
}

SoupSession* soupSessionOf(HttpClient& client, ConnectionPool pool) {
  return static_cast<SoupTransport&>(client.transport()).session(pool);
}

}  // namespace vorn::engine
