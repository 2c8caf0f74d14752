/*
 * Turns libsoup's asynchronous send into a blocking call by pumping the main loop until a callback
 * has filled a record on the sender's stack. A reply keeps two outcomes apart: a transport failure
 * leaves a message and status 0, while an HTTP answer, 4xx included, fills status, headers and
 * body. The callback writes into the stack frame of the send, so that call may not return while a
 * request is still pending.
 */
#include "http_test_client.h"

#include <algorithm>
#include <cctype>

#include "support/pump.h"

namespace vorn::standin::test {

namespace {

struct Pending {
  bool done = false;
  GBytes* body = nullptr;
  GError* error = nullptr;
};

void onDone(GObject* source, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  pending->body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &pending->error);
  pending->done = true;
}

}  // namespace

// Timeout 0 turns off libsoup's own socket timeout, leaving the wait in send to decide when a
// request is given up.
HttpTestClient::HttpTestClient() : session_(soup_session_new()) { soup_session_set_timeout(session_, 0); }

HttpTestClient::~HttpTestClient() {
  soup_session_abort(session_);
  g_object_unref(session_);
}

HttpReply HttpTestClient::send(const HttpRequest& request) {
  HttpReply reply;
  SoupMessage* message = soup_message_new(request.method.c_str(), request.url.c_str());
  if (!message) {
    reply.transportError = "malformed url";
    return reply;
  }
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  for (const auto& [name, value] : request.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
  // A content type alone is enough to attach a body: "" with application/json goes out as zero
  // bytes plus that header.
  if (!request.body.empty() || !request.contentType.empty()) {
    GBytes* bytes = g_bytes_new(request.body.data(), request.body.size());
    soup_message_set_request_body_from_bytes(
        message, request.contentType.empty() ? nullptr : request.contentType.c_str(), bytes);
    g_bytes_unref(bytes);
  }
  Pending pending;
  soup_session_send_and_read_async(session_, message, G_PRIORITY_DEFAULT, nullptr, onDone, &pending);
  vorn::test::runUntil([&] { return pending.done; });
  if (!pending.done) {
    // Never leave a callback pointing at this frame.
    soup_session_abort(session_);
    vorn::test::runUntil([&] { return pending.done; });
  }
  if (pending.error) {
    reply.transportError = pending.error->message;
    g_error_free(pending.error);
  } else {
    reply.status = static_cast<int>(soup_message_get_status(message));
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
    const char* name;
    const char* value;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      std::string lower(name);
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      // HttpReply::header looks names up exactly, hence the lower-casing. A header that repeats
      // keeps its last value.
      reply.headers[lower] = value;
    }
  }
  if (pending.body) {
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(pending.body, &size));
    reply.body.assign(data ? data : "", size);
    g_bytes_unref(pending.body);
  }
  g_object_unref(message);
  return reply;
}

}  // namespace vorn::standin::test
