// A program that could not be started (missing, not executable, a working
// directory that does not exist).
#pragma once

#include <stdexcept>
#include <string>

namespace vorn::engine {

class ProcessError : public std::runtime_error {
 public:
  explicit ProcessError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorn::engine
