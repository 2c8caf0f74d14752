// The seed colour that the theme and widget tests build their schemes from.
#pragma once

#include <cstdint>

namespace vorn::engine::testing {

inline constexpr uint32_t kSeed = 0xFF3F51B5;

}  // namespace vorn::engine::testing
