#include "engine/net/http_client.h"

#include <libsoup/soup.h>

#include <cstring>
#include <memory>
#include <utility>
#include <variant>

#include "engine/async/gio_call.h"
#include "engine/net/encoded_body.h"

namespace vorn::engine {
namespace {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using MessagePtr = std::unique_ptr<SoupMessage, ObjectUnref>;

bool isTokenChar(char c) {
  if (g_ascii_isalnum(c)) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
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
bool isSendableValue(const std::string& value) { return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

bool namesCharset(const std::string& contentType) {
  gchar* lowered = g_ascii_strdown(contentType.c_str(), -1);
  bool found = std::strstr(lowered, "charset=") != nullptr;
  g_free(lowered);
  return found;
}

MessagePtr buildMessage(const HttpRequest& request) {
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
  MessagePtr message(soup_message_new_from_uri(request.method.c_str(), uri));
  g_uri_unref(uri);

  SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
  bool textBody = std::holds_alternative<TextBody>(request.body);
  for (const auto& [name, value] : request.headers) {
    if (!isToken(name) || !isSendableValue(value)) throw TransportError("a request header cannot be sent");
    // A text goes out as UTF-8, and says so: the caller's content type gets
    // the charset parameter when it names none ("application/json" is sent
    // as "application/json; charset=utf-8").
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
    soup_message_set_request_body_from_bytes(message.get(), contentType.empty() ? nullptr : contentType.c_str(),
                                             bytes);
    g_bytes_unref(bytes);
  }
  return message;
}

HttpResponse readResponse(SoupMessage* message, GBytes* body) {
  HttpResponse response;
  response.status = static_cast<int>(soup_message_get_status(message));
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) response.addHeaderLine(name, value);
  gsize size = 0;
  const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(body, &size));
  if (data != nullptr) response.body.assign(data, data + size);
  return response;
}

}  // namespace

HttpClient::HttpClient() : session_(soup_session_new_with_options("timeout", 0u, "idle-timeout", 60u, nullptr)) {}

HttpClient::~HttpClient() { g_object_unref(session_); }

HttpClient& HttpClient::shared() {
  // Never destroyed: requests may still be pending when the process ends.
  static HttpClient* client = new HttpClient();
  return *client;
}

void HttpClient::setInterceptor(Interceptor interceptor) { interceptor_ = std::move(interceptor); }

Task<HttpResponse> HttpClient::send(HttpRequest request) {
  if (interceptor_) {
    if (std::optional<HttpResponse> answer = interceptor_(request)) co_return std::move(*answer);
  }
  MessagePtr message = buildMessage(request);
  SoupSession* session = session_;
  GioResult done = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    soup_session_send_and_read_async(session, message.get(), G_PRIORITY_DEFAULT, cancel, ready, data);
  });
  GError* error = nullptr;
  GBytes* body = soup_session_send_and_read_finish(session, done.get(), &error);
  if (body == nullptr) {
    std::string reason = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    throw TransportError("the request failed: " + reason);
  }
  HttpResponse response = readResponse(message.get(), body);
  g_bytes_unref(body);
  co_return response;
}

}  // namespace vorn::engine
