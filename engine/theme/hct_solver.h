// Finds the sRGB colour with a given HCT hue, chroma and tone. When the
// requested chroma is out of gamut it returns the most chromatic colour of
// that hue and tone on the gamut's surface.
#pragma once

#include <cstdint>

namespace vorn::engine::color {

class HctSolver {
 public:
  static uint32_t solveToArgb(double hueDegrees, double chroma, double lstar);
};

}  // namespace vorn::engine::color
