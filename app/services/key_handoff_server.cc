#include "app/services/key_handoff_server.h"

#include <unistd.h>

#include <memory>

#include "engine/async/gio_call.h"
#include "engine/async/worker.h"
#include "engine/diagnostics/console.h"
#include "engine/platform/object_ref.h"

namespace vorn {
namespace {

using ConnectionRef = engine::ObjectRef<GSocketConnection>;

// Counts a connection as waiting for its owner check for as long as it lives.
class InCheck {
 public:
  explicit InCheck(std::size_t& count) : count_(count) { ++count_; }
  InCheck(const InCheck&) = delete;
  InCheck& operator=(const InCheck&) = delete;
  ~InCheck() { --count_; }

 private:
  std::size_t& count_;
};

// Writes the whole text. The bytes are held by GIO while a write is pending,
// so a write cancelled with its frame never reads freed memory.
engine::Task<void> writeAll(GIOStream* stream, std::string text) {
  GOutputStream* output = g_io_stream_get_output_stream(stream);
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> rest(g_bytes_new(text.data(), text.size()), &g_bytes_unref);
  while (g_bytes_get_size(rest.get()) > 0) {
    engine::GioResult done =
        co_await engine::gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
          g_output_stream_write_bytes_async(output, rest.get(), G_PRIORITY_DEFAULT, cancel, ready, data);
        });
    const gssize written = g_output_stream_write_bytes_finish(output, done.get(), nullptr);
    // A client that went away early only ends its own connection.
    if (written <= 0) co_return;
    const gsize size = g_bytes_get_size(rest.get());
    rest.reset(g_bytes_new_from_bytes(rest.get(), static_cast<gsize>(written), size - static_cast<gsize>(written)));
  }
}

}  // namespace

KeyHandoffServer::KeyHandoffServer(Payload payload, std::uint16_t port, OwnerCheck ownerOf)
    : payload_(std::move(payload)), port_(port), ownerOf_(std::move(ownerOf)) {}

KeyHandoffServer::~KeyHandoffServer() {
  // Answers still in flight are cancelled first; their connections close.
  answers_.cancelAll();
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
    // Another program holds the port: nothing listens and nothing is shown
    // on screen, but whoever looks at the output learns why the SDK gets
    // no key.
    if (!reportedHeldPort_) {
      engine::consoleLine("key hand-off: cannot listen on 127.0.0.1:" + std::to_string(port_) + ": " + error->message);
      reportedHeldPort_ = true;
    }
    g_error_free(error);
    g_object_unref(service);
    portHeld_ = true;
    return false;
  }
  portHeld_ = false;
  if (port_ == 0 && bound != nullptr) port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  if (bound != nullptr) g_object_unref(bound);
  g_signal_connect(service, "incoming", G_CALLBACK(&KeyHandoffServer::onIncoming), this);
  g_socket_service_start(service);
  service_ = service;
  return true;
}

gboolean KeyHandoffServer::onIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
  auto* server = static_cast<KeyHandoffServer*>(self);
  if (server->inCheck_ >= kMaxConnectionsInCheck) {
    // A flood: the clients already waiting are served, this one is not.
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    return TRUE;
  }
  server->answers_.spawn(server->answer(connection));
  return TRUE;
}

engine::Task<void> KeyHandoffServer::answer(GSocketConnection* accepted) {
  ConnectionRef connection(G_SOCKET_CONNECTION(g_object_ref(accepted)));
  std::optional<uid_t> owner;
  if (std::optional<ConnectionEnds> ends = connectionEnds(connection.get())) {
    InCheck counted(inCheck_);
    auto check = [ownerOf = ownerOf_, ends = *ends] { return ownerOf(ends); };
    owner = co_await engine::runInWorker(check);
  }
  if (owner && *owner == getuid()) co_await writeAll(G_IO_STREAM(connection.get()), payload_());
  engine::GioResult closed =
      co_await engine::gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
        g_io_stream_close_async(G_IO_STREAM(connection.get()), G_PRIORITY_DEFAULT, cancel, ready, data);
      });
  g_io_stream_close_finish(G_IO_STREAM(connection.get()), closed.get(), nullptr);
}

}  // namespace vorn
