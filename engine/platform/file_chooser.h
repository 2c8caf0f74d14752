// FileChooser: the desktop's dialogs for picking a folder or a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"

namespace vorn::engine {

class FileChooser {
 public:
  virtual ~FileChooser() = default;

  // The chosen folder's path, or nullopt when the user cancelled.
  virtual Task<std::optional<std::string>> chooseDirectory(std::string title) = 0;
  // One file whose extension is one of `extensions` (without the dot, e.g.
  // "png"; compared without regard to case); nullopt when cancelled. An
  // empty list offers every file.
  virtual Task<std::optional<std::string>> chooseFile(std::string title, std::vector<std::string> extensions) = 0;
};

}  // namespace vorn::engine
