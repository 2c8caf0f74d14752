#include "app/services/peer_credentials.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace vorn {
namespace {

struct Endpoint {
  std::string address;  // as /proc/net/tcp writes it: hex, byte order of the kernel
  unsigned port = 0;
};

// 127.0.0.1 is written "0100007F" in /proc/net/tcp and
// "0000000000000000FFFF00000100007F" (IPv4-mapped) in /proc/net/tcp6.
std::optional<Endpoint> procEndpoint(GSocketAddress* address, bool ipv6Table) {
  if (!G_IS_INET_SOCKET_ADDRESS(address)) return std::nullopt;
  auto* inet = G_INET_SOCKET_ADDRESS(address);
  GInetAddress* host = g_inet_socket_address_get_address(inet);
  if (g_inet_address_get_family(host) != G_SOCKET_FAMILY_IPV4) return std::nullopt;
  const guint8* bytes = g_inet_address_to_bytes(host);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", bytes[3], bytes[2], bytes[1], bytes[0]);
  Endpoint endpoint;
  endpoint.address = ipv6Table ? std::string("0000000000000000FFFF0000") + hex : std::string(hex);
  endpoint.port = g_inet_socket_address_get_port(inet);
  return endpoint;
}

std::optional<uid_t> findOwner(const char* table, const Endpoint& local, const Endpoint& remote) {
  std::ifstream file(table);
  std::string line;
  std::getline(file, line);  // column titles
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string slot, localField, remoteField, state, queues, timer, retransmits;
    unsigned long uid = 0;
    if (!(fields >> slot >> localField >> remoteField >> state >> queues >> timer >> retransmits >> uid)) continue;
    auto matches = [](const std::string& field, const Endpoint& endpoint) {
      auto colon = field.find(':');
      if (colon == std::string::npos) return false;
      unsigned port = 0;
      if (std::sscanf(field.c_str() + colon + 1, "%X", &port) != 1) return false;
      return field.compare(0, colon, endpoint.address) == 0 && port == endpoint.port;
    };
    // The client's own socket: its local end is the peer's address.
    if (matches(localField, local) && matches(remoteField, remote)) return static_cast<uid_t>(uid);
  }
  return std::nullopt;
}

}  // namespace

std::optional<uid_t> loopbackPeerUid(GSocketConnection* connection) {
  GSocketAddress* peer = g_socket_connection_get_remote_address(connection, nullptr);
  GSocketAddress* ours = g_socket_connection_get_local_address(connection, nullptr);
  std::optional<uid_t> owner;
  for (bool ipv6Table : {false, true}) {
    auto client = peer ? procEndpoint(peer, ipv6Table) : std::nullopt;
    auto server = ours ? procEndpoint(ours, ipv6Table) : std::nullopt;
    if (!client || !server) break;
    owner = findOwner(ipv6Table ? "/proc/net/tcp6" : "/proc/net/tcp", *client, *server);
    if (owner) break;
  }
  if (peer) g_object_unref(peer);
  if (ours) g_object_unref(ours);
  return owner;
}

}  // namespace vorn
