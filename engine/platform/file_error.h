// A file-system operation that failed: missing path, no permission, full
// disk, a folder where a file was expected.
#pragma once

#include <stdexcept>
#include <string>

namespace vorn::engine {

class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorn::engine
