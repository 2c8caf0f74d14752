// CAM16 appearance of an sRGB colour under the standard viewing conditions.
// HCT takes its hue and chroma from here; only the forward direction is
// needed, the inverse is solved by HctSolver.
#pragma once

#include <cstdint>

namespace vorn::engine::color {

struct Cam16 {
  double hue = 0;  // degrees, [0, 360)
  double chroma = 0;
  double j = 0;  // lightness

  static Cam16 fromArgb(uint32_t argb);
};

}  // namespace vorn::engine::color
