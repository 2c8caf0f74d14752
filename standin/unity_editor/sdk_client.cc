// vorn-sdk-client: plays the Unity-side SDK against the app's key hand-off.
//
//   vorn-sdk-client [PORT]        (default: $VORN_SDK_HANDOFF_PORT, or 9067)
//
// Connects to 127.0.0.1, reads what the app hands over ("API key\nid") and
// prints the avatar number the SDK would prepare. The key is a secret: only
// its length is printed. Exit status 0 on a
// well-formed hand-off, 1 when nothing listens or the bytes are malformed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "handoff_client.h"

int main(int argc, char** argv) {
  using namespace vorn::standin;
  std::uint16_t port = handoffPortFromEnvironment("VORN_SDK_HANDOFF_PORT");
  if (argc > 1) port = static_cast<std::uint16_t>(std::atoi(argv[1]));

  std::string error;
  const std::optional<std::string> bytes = readHandoff(port, &error);
  if (!bytes) {
    std::fprintf(stderr, "no key hand-off on 127.0.0.1:%u: %s\n", port, error.c_str());
    return 1;
  }
  const std::optional<Handoff> handoff = parseHandoff(*bytes);
  if (!handoff) {
    std::fprintf(stderr, "malformed hand-off (%zu bytes, no line feed)\n", bytes->size());
    return 1;
  }
  std::printf("api key: %zu characters\n", handoff->apiKey.size());
  std::printf("avatar: %s\n", handoff->avatarId.c_str());
  return 0;
}
