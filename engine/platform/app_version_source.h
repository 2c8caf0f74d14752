// AppVersionSource: the version of the running application.
#pragma once

#include <string>

#include "engine/async/task.h"

namespace vorn::engine {

class AppVersionSource {
 public:
  virtual ~AppVersionSource() = default;
  virtual Task<std::string> version() = 0;
};

}  // namespace vorn::engine
