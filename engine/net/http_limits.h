// HttpLimits: how long a request may take to connect and to stay silent,
// and how large a body the client buffers. One set per HttpClient; a
// request may ask for a longer silence or another body size of its own
// (HttpRequest::idleLimit, HttpRequest::bodyLimit).
//
// Why these values (see cmake/Settings.cmake for the time limits):
// - connect, 15 s: name lookup, TCP and TLS to a reachable server take well
//   under a second; 15 s rides out a slow resolver or a lossy link, and a
//   server that is not there is reported while the user still waits.
// - idle, 60 s: every API call answers in well under a second; a minute of
//   silence means a dead connection or a stalled server. TCP keep-alive
//   (see tcp_keep_alive.h) notices a vanished peer sooner still.
// - total, 2 min: a server that sends a byte (or a "102 Processing") just
//   before each idle limit would hold a request for ever; no API reply or
//   thumbnail takes longer than this. Long transfers ask for their own.
// - body, 16 MiB: the largest JSON reply (a creator's codes listing) is a
//   few hundred kilobytes; 16 MiB leaves ample room and bounds the memory a
//   broken or hostile server can make us hold.
#pragma once

#include <chrono>
#include <cstddef>

namespace vorn::engine {

struct HttpLimits {
  std::chrono::milliseconds connect;  // to resolve, connect and finish TLS
  std::chrono::milliseconds idle;     // with nothing sent or received
  std::size_t body;                   // the largest body kept in memory
  // From the start of the request to the last byte of its reply.
  std::chrono::milliseconds total = std::chrono::minutes(2);

  static constexpr std::size_t kDefaultBodyBytes = std::size_t{16} << 20;

  // The limits this program was built with.
  static HttpLimits fromBuild();
};

}  // namespace vorn::engine
