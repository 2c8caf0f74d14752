// FixedVersionSource: an AppVersionSource for tests that reports the version
// it was given.
#pragma once

#include <string>
#include <utility>

#include "engine/platform/app_version_source.h"

namespace vorn::engine {

class FixedVersionSource : public AppVersionSource {
 public:
  explicit FixedVersionSource(std::string version) : version_(std::move(version)) {}
  Task<std::string> version() override { co_return version_; }

 private:
  std::string version_;
};

}  // namespace vorn::engine
