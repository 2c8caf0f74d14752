// The failure of a secret-store operation (no service, locked, refused).
// The message comes from the store and never holds a value.
#pragma once

#include <stdexcept>
#include <string>

namespace vorn::engine {

class SecretStoreError : public std::runtime_error {
 public:
  explicit SecretStoreError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorn::engine
