// The Unity-side SDK's end of the key hand-off, as our stand-ins play it:
// connect to the app's listener on 127.0.0.1, read until the stream ends,
// and split the bytes into the API key and the avatar number at the one
// line feed ("API key\nid"). Nothing is sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorn::standin {

struct Handoff {
  std::string apiKey;
  std::string avatarId;  // the decimal digits as received
};

// The bytes the listener sent, or nothing (with the reason in `error`) when
// nothing listens or the connection failed.
std::optional<std::string> readHandoff(std::uint16_t port, std::string* error);

// Splits "API key\nid"; nothing when there is no line feed.
std::optional<Handoff> parseHandoff(const std::string& bytes);

// The port to use: the value of `variable` in the environment when it is a
// port number, else the app's 9067.
std::uint16_t handoffPortFromEnvironment(const char* variable);

}  // namespace vorn::standin
