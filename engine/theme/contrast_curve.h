// The contrast ratio a colour role needs at each contrast level: -1 (low),
// 0 (normal), 0.5 (medium) and 1 (high), interpolated in between.
#pragma once

#include "engine/theme/color_math.h"

namespace vorn::engine::color {

struct ContrastCurve {
  double low;
  double normal;
  double medium;
  double high;

  double get(double contrastLevel) const {
    if (contrastLevel <= -1.0) {
      return low;
    }
    if (contrastLevel < 0.0) {
      return lerp(low, normal, (contrastLevel - (-1)) / 1);
    }
    if (contrastLevel < 0.5) {
      return lerp(normal, medium, (contrastLevel - 0) / 0.5);
    }
    if (contrastLevel < 1.0) {
      return lerp(medium, high, (contrastLevel - 0.5) / 0.5);
    }
    return high;
  }
};

}  // namespace vorn::engine::color
