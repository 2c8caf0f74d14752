// JsonError: a reply that cannot be read as the expected JSON. The message
// names the offending key path ("avatar.id", "uploads[2].status") and the
// problem, never the value itself (values may be secrets).
#pragma once

#include <stdexcept>
#include <string>

namespace vorn::engine {

class JsonError : public std::runtime_error {
 public:
  explicit JsonError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorn::engine
