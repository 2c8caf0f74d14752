#include "support/local_http_server.h"

#include <stdexcept>
#include <utility>

namespace vorn::test {

std::optional<std::string> ReceivedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (g_ascii_strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return std::nullopt;
}

int ReceivedRequest::count(const std::string& name) const {
  int n = 0;
  for (const auto& [key, value] : headers)
    if (g_ascii_strcasecmp(key.c_str(), name.c_str()) == 0) ++n;
  return n;
}

LocalHttpServer::LocalHttpServer(std::string address)
    : server_(soup_server_new(nullptr, nullptr)), address_(std::move(address)) {
  handler_ = [](SoupServerMessage* message, const ReceivedRequest&) { reply(message, 200, "text/plain", "ok"); };
  soup_server_add_handler(server_, nullptr, &LocalHttpServer::onRequest, this, nullptr);
  GError* error = nullptr;
  GSocketAddress* where = g_inet_socket_address_new_from_string(address_.c_str(), 0);
  const bool listening =
      where != nullptr && soup_server_listen(server_, where, static_cast<SoupServerListenOptions>(0), &error);
  if (where != nullptr) g_object_unref(where);
  if (!listening) {
    std::string message = error != nullptr ? error->message : "not an IP address: " + address_;
    g_clear_error(&error);
    g_object_unref(server_);
    throw std::runtime_error("cannot listen: " + message);
  }
  GSList* uris = soup_server_get_uris(server_);
  port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

LocalHttpServer::~LocalHttpServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

std::string LocalHttpServer::url(const std::string& path) const {
  return "http://" + address_ + ":" + std::to_string(port_) + path;
}

void LocalHttpServer::reply(SoupServerMessage* message, int status, const std::string& contentType,
                            const std::string& body) {
  soup_server_message_set_status(message, static_cast<guint>(status), nullptr);
  soup_server_message_set_response(message, contentType.empty() ? nullptr : contentType.c_str(), SOUP_MEMORY_COPY,
                                   body.data(), body.size());
}

void LocalHttpServer::onRequest(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer self) {
  auto* server = static_cast<LocalHttpServer*>(self);
  ReceivedRequest request;
  request.method = soup_server_message_get_method(message);
  GUri* uri = soup_server_message_get_uri(message);
  request.path = g_uri_get_path(uri);
  if (const char* query = g_uri_get_query(uri)) request.query = query;
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(message));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) request.headers.emplace_back(name, value);
  SoupMessageBody* body = soup_server_message_get_request_body(message);
  if (body != nullptr) {
    GBytes* bytes = soup_message_body_flatten(body);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (data != nullptr) request.body.assign(data, size);
    g_bytes_unref(bytes);
  }
  server->received_.push_back(request);
  server->handler_(message, request);
}

}  // namespace vorn::test
