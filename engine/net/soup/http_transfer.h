// HttpTransfer: one request on the wire, from sending it to the last byte
// of its reply, inside the time limits of a TransferWatchdog. HttpClient
// builds its calls from it; nothing else uses it.
//
//   std::unique_ptr<HttpTransfer> transfer = co_await HttpTransfer::start(session, request, limits);
//   HttpResponse response = transfer->head();
//   response.body = co_await transfer->readAll(limit);
//
// Destroying a transfer whose reply was not read to its end aborts it: the
// connection is closed rather than the rest being read.
#pragma once

#include <libsoup/soup.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/async/task.h"
#include "engine/net/http_limits.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"
#include "engine/net/soup/transfer_watchdog.h"

namespace vorn::engine {

class HttpTransfer {
 public:
  // Sends the request and waits for the reply's status and headers. Throws
  // TransportError when the request cannot be sent or completed.
  static Task<std::unique_ptr<HttpTransfer>> start(SoupSession* session, const HttpRequest& request,
                                                   const HttpLimits& limits);

  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;
  ~HttpTransfer();

  // The status and headers of the reply, without a body.
  HttpResponse head() const;

  // The whole body. Throws ReplyTooLargeError as soon as it grows past
  // `limit` bytes, TransportError when the transfer fails.
  Task<Bytes> readAll(std::size_t limit);

  // Writes the body to `out` as it arrives; the number of bytes written.
  // Throws like readAll; a failed write throws TransportError too.
  Task<std::uint64_t> readInto(GOutputStream* out, std::uint64_t limit);

 private:
  HttpTransfer(SoupMessage* message, std::chrono::milliseconds connectLimit, std::chrono::milliseconds idleLimit,
               std::chrono::milliseconds totalLimit);

  struct BytesUnref {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
  };
  using BytesRef = std::unique_ptr<GBytes, BytesUnref>;

  // The next chunk of the body; an empty one at its end.
  Task<BytesRef> readChunk();
  [[noreturn]] void fail(GError* error) const;

  SoupMessage* message_;
  GCancellable* abort_;
  std::unique_ptr<TransferWatchdog> watchdog_;  // gone once the body is complete
  GInputStream* body_ = nullptr;
  bool finished_ = false;
};

}  // namespace vorn::engine
