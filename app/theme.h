// The application theme, recomputed for the platform brightness whenever
// the root application object is built.
#pragma once

#include <cstdint>

#include "engine/theme/brightness.h"
#include "engine/theme/theme.h"

namespace vorn {

class GlobalTheme {
 public:
  static constexpr uint32_t seedColor = 0xFF3F51B5;

  static inline engine::Theme theme = engine::Theme::fromSeed(seedColor, engine::Brightness::light);

  // Recomputes `theme` for the platform's current brightness.
  static void init();
  // Recomputes `theme` for `platformBrightness`.
  static void init(engine::Brightness platformBrightness);
};

}  // namespace vorn
