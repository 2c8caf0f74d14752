#pragma once

#include <string>

namespace vorn::standin {

// The demo seed of the source tree.
std::string defaultSeedPath();

// How a StandIn starts. A port of 0 picks a free one; the defaults suit
// tests (every port free, the demo seed, no request log).
struct StandInOptions {
  std::string seedPath = defaultSeedPath();
  int apiPort = 0;
  int vrcPort = 0;
  int cdnPort = 0;
  int sitePort = 0;
  int controlPort = 0;
  std::string requestLogPath;  // "" for no file
  int discoveryEntries = 0;    // generated public avatars added to discovery
};

}  // namespace vorn::standin
