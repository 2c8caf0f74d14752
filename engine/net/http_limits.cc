#include "engine/net/http_limits.h"

#include "vorn/build_settings.h"

namespace vorn::engine {

HttpLimits HttpLimits::fromBuild() {
  return HttpLimits{std::chrono::seconds(build::kHttpConnectSeconds), std::chrono::seconds(build::kHttpIdleSeconds),
                    kDefaultBodyBytes, std::chrono::seconds(build::kHttpTotalSeconds)};
}

}  // namespace vorn::engine
