#include "doubles/scripted_sandbox.h"

namespace vorn::engine {

Task<std::optional<std::string>> ScriptedSandbox::hostPath(std::string path) {
  asked_.push_back(path);
  const auto found = hostPaths_.find(path);
  if (found == hostPaths_.end()) co_return path;
  co_return found->second;
}

}  // namespace vorn::engine
