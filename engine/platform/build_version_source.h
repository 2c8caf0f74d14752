// BuildVersionSource: the version this build was made with.
#pragma once

#include "engine/platform/app_version_source.h"

namespace vorn::engine {

class BuildVersionSource : public AppVersionSource {
 public:
  Task<std::string> version() override;
};

}  // namespace vorn::engine
