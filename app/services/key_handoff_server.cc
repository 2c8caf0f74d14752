#include "app/services/key_handoff_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "app/services/peer_credentials.h"

namespace vorn {
namespace {

// One answer in flight: the connection and the bytes, kept until the write
// and the close have finished.
struct Answer {
  GSocketConnection* connection;
  std::string bytes;
  ~Answer() { g_object_unref(connection); }
};

void onClosed(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
  g_io_stream_close_finish(G_IO_STREAM(stream), result, nullptr);
}

void onWritten(GObject* output, GAsyncResult* result, gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  // A client that went away early only ends its own connection.
  g_output_stream_write_all_finish(G_OUTPUT_STREAM(output), result, nullptr, nullptr);
  g_io_stream_close_async(G_IO_STREAM(answer->connection), G_PRIORITY_DEFAULT, nullptr, onClosed, answer);
}

}  // namespace

KeyHandoffServer::KeyHandoffServer(Payload payload, std::uint16_t port)
    : payload_(std::move(payload)), port_(port) {}

KeyHandoffServer::~KeyHandoffServer() {
  if (service_ == nullptr) return;
  g_socket_service_stop(service_);
  g_socket_listener_close(G_SOCKET_LISTENER(service_));
  g_object_unref(service_);
}

bool KeyHandoffServer::start() {
  if (service_ != nullptr) return true;
  GSocketService* service = g_socket_service_new();
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, port_);
  GError* error = nullptr;
  GSocketAddress* bound = nullptr;
  gboolean added = g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                                 G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!added) {
    // The port is held by another program: nothing listens, nothing is shown.
    g_error_free(error);
    g_object_unref(service);
    return false;
  }
  if (port_ == 0 && bound != nullptr) port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  if (bound != nullptr) g_object_unref(bound);
  g_signal_connect(service, "incoming", G_CALLBACK(&KeyHandoffServer::onIncoming), this);
  g_socket_service_start(service);
  service_ = service;
  return true;
}

gboolean KeyHandoffServer::onIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
  static_cast<KeyHandoffServer*>(self)->serve(connection);
  return TRUE;
}

void KeyHandoffServer::serve(GSocketConnection* connection) {
  auto* answer = new Answer{G_SOCKET_CONNECTION(g_object_ref(connection)), {}};
  auto owner = loopbackPeerUid(connection);
  if (!owner || *owner != getuid()) {
    g_io_stream_close_async(G_IO_STREAM(connection), G_PRIORITY_DEFAULT, nullptr, onClosed, answer);
    return;
  }
  answer->bytes = payload_();
  GOutputStream* output = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  g_output_stream_write_all_async(output, answer->bytes.data(), answer->bytes.size(), G_PRIORITY_DEFAULT, nullptr,
                                  onWritten, answer);
}

}  // namespace vorn
