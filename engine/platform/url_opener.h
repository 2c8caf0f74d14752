// UrlOpener: opens a web address in the user's browser.
#pragma once

#include <string>

#include "engine/async/task.h"

namespace vorn::engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // True when the desktop took the address; false when nothing could open
  // it. Never throws for a bad address.
  virtual Task<bool> open(std::string url) = 0;
};

}  // namespace vorn::engine
