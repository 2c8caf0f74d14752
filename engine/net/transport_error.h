// TransportError: a request that could not be completed at all (no
// connection, connection dropped, TLS refused, or a request that cannot be
// sent, such as an unusable address or a header with a line break). The
// awaited HttpClient::send task fails with it. Its message never contains
// header values or bodies.
#pragma once

#include <stdexcept>
#include <string>

namespace vorn::engine {

class TransportError : public std::runtime_error {
 public:
  explicit TransportError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorn::engine
