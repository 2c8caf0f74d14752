#include "app/services/peer_credentials.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vorn {
namespace {

std::optional<TcpEndpoint> tableEndpoint(GSocketAddress* address) {
  if (address == nullptr || !G_IS_INET_SOCKET_ADDRESS(address)) return std::nullopt;
  auto* inet = G_INET_SOCKET_ADDRESS(address);
  GInetAddress* host = g_inet_socket_address_get_address(inet);
  if (g_inet_address_get_family(host) != G_SOCKET_FAMILY_IPV4) return std::nullopt;
  const guint8* bytes = g_inet_address_to_bytes(host);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", bytes[3], bytes[2], bytes[1], bytes[0]);
  return TcpEndpoint{hex, g_inet_socket_address_get_port(inet)};
}

// 127.0.0.1 is written "0100007F" in /proc/net/tcp and
// "0000000000000000FFFF00000100007F" (IPv4-mapped) in /proc/net/tcp6.
TcpEndpoint asMapped(const TcpEndpoint& endpoint) {
  return TcpEndpoint{"0000000000000000FFFF0000" + endpoint.address, endpoint.port};
}

bool fieldMatches(const std::string& field, const TcpEndpoint& endpoint) {
  auto colon = field.find(':');
  if (colon == std::string::npos) return false;
  unsigned port = 0;
  if (std::sscanf(field.c_str() + colon + 1, "%X", &port) != 1) return false;
  return field.compare(0, colon, endpoint.address) == 0 && port == endpoint.port;
}

std::optional<uid_t> findOwner(const char* table, const TcpEndpoint& local, const TcpEndpoint& remote) {
  std::ifstream file(table);
  std::string line;
  std::getline(file, line);  // column titles
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string slot, localField, remoteField, state, queues, timer, retransmits;
    unsigned long uid = 0;
    if (!(fields >> slot >> localField >> remoteField >> state >> queues >> timer >> retransmits >> uid)) continue;
    // The client's own socket: its local end is the peer's address.
    if (fieldMatches(localField, local) && fieldMatches(remoteField, remote)) return static_cast<uid_t>(uid);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ConnectionEnds> connectionEnds(GSocketConnection* connection) {
  GSocketAddress* peer = g_socket_connection_get_remote_address(connection, nullptr);
  GSocketAddress* ours = g_socket_connection_get_local_address(connection, nullptr);
  std::optional<TcpEndpoint> client = tableEndpoint(peer);
  std::optional<TcpEndpoint> server = tableEndpoint(ours);
  if (peer) g_object_unref(peer);
  if (ours) g_object_unref(ours);
  if (!client || !server) return std::nullopt;
  return ConnectionEnds{*client, *server};
}

std::optional<uid_t> clientOwner(const ConnectionEnds& ends) {
  if (auto owner = findOwner("/proc/net/tcp", ends.client, ends.server)) return owner;
  return findOwner("/proc/net/tcp6", asMapped(ends.client), asMapped(ends.server));
}

}  // namespace vorn
