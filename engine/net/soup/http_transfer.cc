#include "engine/net/soup/http_transfer.h"

#include <cstring>
#include <string>
#include <utility>
#include <variant>

#include "engine/async/gio_call.h"
#include "engine/net/encoded_body.h"
#include "engine/net/reply_too_large_error.h"
#include "engine/net/transport_error.h"

namespace vorn::engine {
namespace {

// Reads go in chunks of this size, so a reply never takes more than one
// chunk beyond its limit, however it is encoded or compressed.
constexpr gsize kChunkBytes = 64 * 1024;

bool isTokenChar(char c) {
  if (g_ascii_isalnum(c)) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

bool isToken(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isTokenChar(c)) return false;
  return true;
}

// libsoup refuses such values with a warning that prints them; they are
// refused here first, without printing anything.
bool isSendableValue(const std::string& value) {
  return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool namesCharset(const std::string& contentType) {
  gchar* lowered = g_ascii_strdown(contentType.c_str(), -1);
  bool found = std::strstr(lowered, "charset=") != nullptr;
  g_free(lowered);
  return found;
}

SoupMessage* buildMessage(const HttpRequest& request) {
  if (!isToken(request.method)) throw TransportError("the request method cannot be sent");
  GUri* uri = g_uri_parse(request.url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
  if (uri == nullptr) throw TransportError("the request address is not a valid URL");
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if ((g_ascii_strcasecmp(scheme, "http") != 0 && g_ascii_strcasecmp(scheme, "https") != 0) || host == nullptr ||
      *host == '\0') {
    g_uri_unref(uri);
    throw TransportError("the request address is not an http or https URL");
  }
  SoupMessage* message = soup_message_new_from_uri(request.method.c_str(), uri);
  g_uri_unref(uri);
  // Redirects are the client's decision (see redirect_rule.h), never
  // libsoup's: it would repeat the request, credentials and all, at the
  // new address.
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);

  try {
    SoupMessageHeaders* headers = soup_message_get_request_headers(message);
    bool textBody = std::holds_alternative<TextBody>(request.body);
    for (const auto& [name, value] : request.headers) {
      if (!isToken(name) || !isSendableValue(value)) throw TransportError("a request header cannot be sent");
      // A text goes out as UTF-8, and says so: the caller's content type
      // gets the charset parameter when it names none ("application/json"
      // is sent as "application/json; charset=utf-8").
      if (textBody && g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0 && !namesCharset(value)) {
        soup_message_headers_append(headers, name.c_str(), (value + "; charset=utf-8").c_str());
        continue;
      }
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }

    EncodedBody body = encodeBody(request.body, newMultipartBoundary());
    bool sendsContent = body.present || request.method == "POST" || request.method == "PUT";
    if (sendsContent) {
      // A Content-Type among the caller's headers wins over the body's own.
      std::string contentType = request.header("Content-Type") ? "" : body.contentType;
      if (!isSendableValue(contentType)) throw TransportError("the body's content type cannot be sent");
      GBytes* bytes = g_bytes_new(body.bytes.data(), body.bytes.size());
      soup_message_set_request_body_from_bytes(message, contentType.empty() ? nullptr : contentType.c_str(), bytes);
      g_bytes_unref(bytes);
    }
  } catch (...) {
    g_object_unref(message);
    throw;
  }
  return message;
}

}  // namespace

HttpTransfer::HttpTransfer(SoupMessage* message, std::chrono::milliseconds connectLimit,
                           std::chrono::milliseconds idleLimit, std::chrono::milliseconds totalLimit)
    : message_(message),
      abort_(g_cancellable_new()),
      watchdog_(std::make_unique<TransferWatchdog>(message, abort_, connectLimit, idleLimit, totalLimit)) {}

HttpTransfer::~HttpTransfer() {
  // Whatever is still on the wire is cut off; a pending read ends as
  // cancelled and finds nobody waiting.
  if (!finished_) g_cancellable_cancel(abort_);
  watchdog_.reset();
  if (body_ != nullptr) g_object_unref(body_);
  g_object_unref(abort_);
  g_object_unref(message_);
}

Task<std::unique_ptr<HttpTransfer>> HttpTransfer::start(SoupSession* session, const HttpRequest& request,
                                                        const HttpLimits& limits) {
  // A request's own limit must be a real one; zero would end it at once.
  const std::chrono::milliseconds idle =
      request.idleLimit && request.idleLimit->count() > 0 ? *request.idleLimit : limits.idle;
  const std::chrono::milliseconds total =
      request.totalLimit && request.totalLimit->count() > 0 ? *request.totalLimit : limits.total;
  std::unique_ptr<HttpTransfer> transfer(new HttpTransfer(buildMessage(request), limits.connect, idle, total));
  // The transfer's own cancellable, not the call's: it stays with the
  // message until the last byte of the body, so the watchdog and the
  // destructor can abort the reading as well as the sending.
  GioResult sent = co_await gioCall([&](GCancellable*, GAsyncReadyCallback ready, gpointer data) {
    soup_session_send_async(session, transfer->message_, G_PRIORITY_DEFAULT, transfer->abort_, ready, data);
  });
  GError* error = nullptr;
  transfer->body_ = soup_session_send_finish(session, sent.get(), &error);
  if (transfer->body_ == nullptr) transfer->fail(error);
  transfer->watchdog_->progressed();
  co_return transfer;
}

HttpResponse HttpTransfer::head() const {
  HttpResponse response;
  response.status = static_cast<int>(soup_message_get_status(message_));
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message_));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) response.addHeaderLine(name, value);
  return response;
}

void HttpTransfer::fail(GError* error) const {
  std::string reason = watchdog_ && watchdog_->expired() ? watchdog_->expiry()
                       : error != nullptr                ? error->message
                                                         : "unknown error";
  g_clear_error(&error);
  throw TransportError("the request failed: " + reason);
}

Task<HttpTransfer::BytesRef> HttpTransfer::readChunk() {
  GioResult read = co_await gioCall([&](GCancellable*, GAsyncReadyCallback ready, gpointer data) {
    g_input_stream_read_bytes_async(body_, kChunkBytes, G_PRIORITY_DEFAULT, abort_, ready, data);
  });
  GError* error = nullptr;
  BytesRef chunk(g_input_stream_read_bytes_finish(body_, read.get(), &error));
  if (!chunk) fail(error);
  if (g_bytes_get_size(chunk.get()) == 0) {
    // Complete: nothing is left to time.
    finished_ = true;
    watchdog_.reset();
  } else {
    watchdog_->progressed();
  }
  co_return chunk;
}

Task<Bytes> HttpTransfer::readAll(std::size_t limit) {
  Bytes body;
  for (;;) {
    BytesRef chunk = co_await readChunk();
    gsize size = 0;
    const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk.get(), &size));
    if (size == 0) co_return body;
    if (size > limit - body.size()) {
      throw ReplyTooLargeError("the reply is larger than " + std::to_string(limit) + " bytes");
    }
    body.insert(body.end(), data, data + size);
  }
}

Task<std::uint64_t> HttpTransfer::readInto(GOutputStream* out, std::uint64_t limit) {
  std::uint64_t written = 0;
  for (;;) {
    BytesRef chunk = co_await readChunk();
    const gsize size = g_bytes_get_size(chunk.get());
    if (size == 0) co_return written;
    if (size > limit - written) {
      throw ReplyTooLargeError("the reply is larger than " + std::to_string(limit) + " bytes");
    }
    // The stream keeps its own reference to what it writes, so a write
    // still running in a worker after this frame is gone reads nothing freed.
    gsize done = 0;
    while (done < size) {
      BytesRef rest(g_bytes_new_from_bytes(chunk.get(), done, size - done));
      GioResult wrote = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
        g_output_stream_write_bytes_async(out, rest.get(), G_PRIORITY_DEFAULT, cancel, ready, data);
      });
      GError* error = nullptr;
      const gssize count = g_output_stream_write_bytes_finish(out, wrote.get(), &error);
      if (count < 0) {
        std::string reason = error != nullptr ? error->message : "unknown error";
        g_clear_error(&error);
        throw TransportError("the reply cannot be written: " + reason);
      }
      done += static_cast<gsize>(count);
    }
    written += size;
  }
}

}  // namespace vorn::engine
