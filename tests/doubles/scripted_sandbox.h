// ScriptedSandbox: a Sandbox for tests. Sandboxed or not as the test says,
// with a cache folder of the test's choosing and host paths answered from
// a table (a path not in it is the same on the host, as outside the
// document portal; one mapped to nullopt cannot be learnt). Every path
// asked is recorded.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/sandbox.h"

namespace vorn::engine {

class ScriptedSandbox : public Sandbox {
 public:
  explicit ScriptedSandbox(bool sandboxed = false, std::string cacheDirectory = "/sandbox-cache")
      : sandboxed_(sandboxed), cacheDirectory_(std::move(cacheDirectory)) {}

  bool sandboxed() override { return sandboxed_; }
  std::string hostVisibleCacheDirectory() override { return cacheDirectory_; }
  Task<std::optional<std::string>> hostPath(std::string path) override;

  void setHostPath(std::string path, std::optional<std::string> hostPath) {
    hostPaths_[std::move(path)] = std::move(hostPath);
  }
  const std::vector<std::string>& askedPaths() const { return asked_; }

 private:
  bool sandboxed_;
  std::string cacheDirectory_;
  std::map<std::string, std::optional<std::string>> hostPaths_;
  std::vector<std::string> asked_;
};

}  // namespace vorn::engine
