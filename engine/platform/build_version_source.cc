#include "engine/platform/build_version_source.h"

#include "vorn/build_settings.h"

namespace vorn::engine {

Task<std::string> BuildVersionSource::version() { co_return std::string(vorn::build::kVersion); }

}  // namespace vorn::engine
