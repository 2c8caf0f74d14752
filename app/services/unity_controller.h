// UnityController: the app's side of the Unity editor and of the Unity-side
// SDK. Static operations and one static field; nothing else is kept.
//
// The key hand-off: every client that connects to 127.0.0.1:9067 gets the
// creator's API key (as User holds it at that moment), a line feed and
// sdkAvatarId in decimal, then the end of the stream.
#pragma once

#include <cstdint>

#include "engine/async/task.h"

namespace vorn {

class UnityController {
 public:
  // The avatar record for which "Prepare SDK" was last pressed in this run;
  // 0 until then. Read at each hand-off connection.
  static inline std::int64_t sdkAvatarId = 0;

  // Starts the key hand-off listener. Called after every creator sign-in
  // attempt and every successful start-up fetch; later calls keep the one
  // listener (or try again if the port was held by another program). A port
  // that cannot be bound is not reported.
  static engine::Task<void> startServer();

  // The port the hand-off listener is bound to; 0 while nothing listens.
  static std::uint16_t handoffPort();

  // Tests only: drops the current listener and makes the next startServer
  // listen on `port` (0 picks a free one), so tests never need 9067.
  static void setHandoffPortForTests(std::uint16_t port);
};

}  // namespace vorn
