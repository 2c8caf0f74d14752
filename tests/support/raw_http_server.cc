#include "support/raw_http_server.h"

#include <algorithm>

namespace vorn::test {

struct RawHttpServer::Connection {
  RawHttpServer* owner;
  GSocketConnection* socket;
  std::string received;
  char buffer[1024];
};

guint16 listenOnLoopback(GSocketListener* listener) {
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* where = g_inet_socket_address_new(loopback, 0);
  GSocketAddress* bound = nullptr;
  guint16 port = 0;
  if (g_socket_listener_add_address(listener, where, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr, &bound,
                                    nullptr)) {
    port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
  }
  g_object_unref(where);
  g_object_unref(loopback);
  return port;
}

RawHttpServer::RawHttpServer(std::string reply)
    : service_(g_socket_service_new()), cancellable_(g_cancellable_new()), reply_(std::move(reply)) {
  port_ = listenOnLoopback(G_SOCKET_LISTENER(service_));
  g_signal_connect(service_, "incoming", G_CALLBACK(&RawHttpServer::onIncoming), this);
  g_socket_service_start(service_);
}

RawHttpServer::~RawHttpServer() {
  // Reads still pending end cancelled, on a later iteration; their
  // connection records go with them (see onRead).
  g_cancellable_cancel(cancellable_);
  for (Connection* connection : open_) connection->owner = nullptr;
  g_socket_service_stop(service_);
  g_object_unref(service_);
  g_object_unref(cancellable_);
}

std::string RawHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

gboolean RawHttpServer::onIncoming(GSocketService*, GSocketConnection* socket, GObject*, gpointer self) {
  auto* server = static_cast<RawHttpServer*>(self);
  auto* connection = new Connection{server, G_SOCKET_CONNECTION(g_object_ref(socket)), {}, {}};
  server->open_.push_back(connection);
  server->readMore(connection);
  return TRUE;
}

void RawHttpServer::readMore(Connection* connection) {
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection->socket));
  g_input_stream_read_async(in, connection->buffer, sizeof connection->buffer, G_PRIORITY_DEFAULT, cancellable_,
                            &RawHttpServer::onRead, connection);
}

void RawHttpServer::onRead(GObject* stream, GAsyncResult* result, gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
  RawHttpServer* server = connection->owner;
  if (server == nullptr) {  // the server went away while this read waited
    g_object_unref(connection->socket);
    delete connection;
    return;
  }
  if (n > 0) connection->received.append(connection->buffer, static_cast<std::size_t>(n));
  if (n > 0 && connection->received.find("\r\n\r\n") == std::string::npos) {
    server->readMore(connection);
    return;
  }
  server->finish(connection);
}

void RawHttpServer::finish(Connection* connection) {
  if (!connection->received.empty()) {
    lines_.push_back(connection->received.substr(0, connection->received.find("\r\n")));
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection->socket));
    g_output_stream_write_all(out, reply_.data(), reply_.size(), nullptr, nullptr, nullptr);
  }
  g_io_stream_close(G_IO_STREAM(connection->socket), nullptr, nullptr);
  g_object_unref(connection->socket);
  open_.erase(std::find(open_.begin(), open_.end(), connection));
  delete connection;
}

}  // namespace vorn::test
