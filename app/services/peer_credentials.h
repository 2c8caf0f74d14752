// Who is on the other end of a loopback TCP connection.
//
// Finding out reads the kernel's TCP tables (/proc/net/tcp and tcp6), which
// may be long on a busy machine, so it is split in two: the connection's
// ends are taken on the main thread (cheap), and the tables are read from a
// worker thread with nothing but those plain values.
#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace vorn {

// One end of an IPv4 TCP connection, its address written as the kernel's
// tables write it (hex, in the kernel's byte order).
struct TcpEndpoint {
  std::string address;
  unsigned port = 0;
};

// Both ends of a connection that this program accepted.
struct ConnectionEnds {
  TcpEndpoint client;
  TcpEndpoint server;
};

// The ends of an accepted IPv4 connection; nullopt for any other kind.
std::optional<ConnectionEnds> connectionEnds(GSocketConnection* connection);

// The user id owning the client socket of `ends`, looked up in the kernel's
// TCP tables; nullopt when the entry is not found. Blocking file reads:
// call it from a worker thread.
std::optional<uid_t> clientOwner(const ConnectionEnds& ends);

}  // namespace vorn
