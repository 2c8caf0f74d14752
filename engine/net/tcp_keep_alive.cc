/*
 * Applies the keep-alive settings to one socket, each in a call of its own, so a refused one does
 * not hold back the rest.
 */
#include "engine/net/tcp_keep_alive.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

namespace vorn::engine {

void enableKeepAlive(GSocket* socket) {
  const GSocketFamily family = g_socket_get_family(socket);
  // A Unix socket, for one, has no TCP options.
  if (family != G_SOCKET_FAMILY_IPV4 && family != G_SOCKET_FAMILY_IPV6) return;
  g_socket_set_keepalive(socket, TRUE);
  g_socket_set_option(socket, IPPROTO_TCP, TCP_KEEPIDLE, kKeepAliveIdleSeconds, nullptr);
  g_socket_set_option(socket, IPPROTO_TCP, TCP_KEEPINTVL, kKeepAliveIntervalSeconds, nullptr);
  g_socket_set_option(socket, IPPROTO_TCP, TCP_KEEPCNT, kKeepAliveProbes, nullptr);
}

}  // namespace vorn::engine
