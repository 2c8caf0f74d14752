// KeyHandoffServer: hands the creator's API key and the prepared avatar's
// number to the Unity-side SDK.
//
// A TCP listener on 127.0.0.1 only. Every client that connects gets, at
// once, the bytes of the payload (API key, line feed, avatar number) and the
// end of the stream; nothing is read from it. The payload is taken when the
// connection is accepted, so a client always sees the current values.
//
// The API key is a secret, so a client must belong to the same local user as
// this program: connections from other users' processes are closed unanswered.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <string>

namespace vorn {

class KeyHandoffServer {
 public:
  using Payload = std::function<std::string()>;
  static constexpr std::uint16_t kDefaultPort = 9067;

  KeyHandoffServer(Payload payload, std::uint16_t port);
  KeyHandoffServer(const KeyHandoffServer&) = delete;
  KeyHandoffServer& operator=(const KeyHandoffServer&) = delete;
  ~KeyHandoffServer();

  // Starts listening if not listening yet. Returns whether a listener now
  // exists; when the port is held by another program nothing listens and a
  // later call tries again. Repeated calls never fail and never add a second
  // answer to a connection.
  bool start();

  bool listening() const { return service_ != nullptr; }
  std::uint16_t port() const { return port_; }

 private:
  static gboolean onIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);
  void serve(GSocketConnection* connection);

  Payload payload_;
  std::uint16_t port_;
  GSocketService* service_ = nullptr;
};

}  // namespace vorn
