// TCP keep-alive on a client connection, tuned so that a peer that vanished
// (a dropped Wi-Fi, a server that was switched off) is noticed within about
// a minute even while a request waits for a long reply: after 30 s without
// traffic the kernel probes every 10 s and gives up after 3 unanswered
// probes. The system's default (two hours before the first probe) would
// never fire in time.
#pragma once

#include <gio/gio.h>

namespace vorn::engine {

inline constexpr int kKeepAliveIdleSeconds = 30;
inline constexpr int kKeepAliveIntervalSeconds = 10;
inline constexpr int kKeepAliveProbes = 3;

// Turns keep-alive on for a TCP `socket` (IPv4 or IPv6), with the timing
// above; any other socket is left alone. Options the system refuses are
// left at its defaults.
void enableKeepAlive(GSocket* socket);

}  // namespace vorn::engine
