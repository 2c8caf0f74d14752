// KeyHandoffServer: hands the creator's API key and the prepared avatar's
// number to the Unity-side SDK.
//
// A TCP listener on 127.0.0.1 only. Every client that connects gets the
// bytes of the payload (API key, line feed, avatar number) and the end of
// the stream; nothing is read from it. The payload is taken once the client
// has been checked, so a client always sees the current values.
//
// The API key is a secret, so a client must belong to the same local user as
// this program: connections from other users' processes are closed
// unanswered. Finding a client's owner reads the kernel's TCP tables, which
// runs in a worker thread so that a flood of local connections never holds
// up the window; while kMaxConnectionsInCheck clients wait for their check,
// further ones are closed unanswered.
#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/services/peer_credentials.h"
#include "engine/async/task.h"
#include "engine/async/task_scope.h"

namespace vorn {

class KeyHandoffServer {
 public:
  using Payload = std::function<std::string()>;
  // Runs in a worker thread: reads nothing but its argument.
  using OwnerCheck = std::function<std::optional<uid_t>(const ConnectionEnds&)>;
  // Below the ten threads GLib's pool starts with, which it shares with
  // file and secret-store work: a flood never waits for the pool to grow.
  static constexpr std::size_t kMaxConnectionsInCheck = 8;

  KeyHandoffServer(Payload payload, std::uint16_t port, OwnerCheck ownerOf = clientOwner);
  KeyHandoffServer(const KeyHandoffServer&) = delete;
  KeyHandoffServer& operator=(const KeyHandoffServer&) = delete;
  ~KeyHandoffServer();

  // Starts listening if not listening yet. Returns whether a listener now
  // exists; when the port is held by another program nothing listens, a
  // line says so on standard output (the first time only), and a later call
  // tries again. Repeated calls never fail and never add a second answer to
  // a connection.
  bool start();

  bool listening() const { return service_ != nullptr; }
  // The last start found the port held by another program.
  bool portHeld() const { return portHeld_; }
  std::uint16_t port() const { return port_; }

 private:
  static gboolean onIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);
  engine::Task<void> answer(GSocketConnection* connection);

  Payload payload_;
  std::uint16_t port_;
  OwnerCheck ownerOf_;
  GSocketService* service_ = nullptr;
  std::size_t inCheck_ = 0;
  bool reportedHeldPort_ = false;
  bool portHeld_ = false;
  engine::TaskScope answers_;  // last: its tasks end before the members they use
};

}  // namespace vorn
