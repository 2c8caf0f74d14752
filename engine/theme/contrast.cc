/*
 * Converts tones to luminance Y, where the contrast ratio is defined, and back again to find a
 * tone at a wanted ratio. The searches report failure as -1, which the Unsafe variants replace
 * with the end of the scale.
 */
#include "engine/theme/contrast.h"

#include <cmath>

#include "engine/theme/color_math.h"

namespace vorn::engine::color {

double Contrast::ratioOfTones(double toneA, double toneB) {
  toneA = clampDouble(0.0, 100.0, toneA);
  toneB = clampDouble(0.0, 100.0, toneB);
  return ratioOfYs(yFromLstar(toneA), yFromLstar(toneB));
}

// Takes the two in either order, so the result is at least 1 for real luminances.
double Contrast::ratioOfYs(double y1, double y2) {
  const double lighterY = y1 > y2 ? y1 : y2;
  const double darkerY = lighterY == y2 ? y1 : y2;
  return (lighterY + 5.0) / (darkerY + 5.0);
}

double Contrast::lighter(double tone, double ratio) {
  if (tone < 0.0 || tone > 100.0) {
    return -1.0;
  }
  const double darkY = yFromLstar(tone);
  // The ratio formula solved for the lighter Y: from black (Y 0) at ratio 4.5 it gives 4.5 * 5 - 5
  // = 17.5.
  const double lightY = ratio * (darkY + 5.0) - 5.0;
  const double realContrast = ratioOfYs(lightY, darkY);
  const double delta = std::abs(realContrast - ratio);
  if (realContrast < ratio && delta > 0.04) {
    return -1;
  }
  // The small margin keeps the ratio after rounding to 8-bit sRGB.
  const double returnValue = lstarFromY(lightY) + 0.4;
  // Catches unreachable ratios: from white, ratio 2 would need Y 205.
  if (returnValue < 0 || returnValue > 100) {
    return -1;
  }
  return returnValue;
}

double Contrast::darker(double tone, double ratio) {
  if (tone < 0.0 || tone > 100.0) {
    return -1.0;
  }
  const double lightY = yFromLstar(tone);
  const double darkY = (lightY + 5.0) / ratio - 5.0;
  const double realContrast = ratioOfYs(lightY, darkY);
  const double delta = std::abs(realContrast - ratio);
  if (realContrast < ratio && delta > 0.04) {
    return -1;
  }
  // The margin is subtracted here, as moving darker widens the contrast.
  const double returnValue = lstarFromY(darkY) - 0.4;
  if (returnValue < 0 || returnValue > 100) {
    return -1;
  }
  return returnValue;
}

double Contrast::lighterUnsafe(double tone, double ratio) {
  const double lighterSafe = lighter(tone, ratio);
  return lighterSafe < 0.0 ? 100.0 : lighterSafe;
}

double Contrast::darkerUnsafe(double tone, double ratio) {
  const double darkerSafe = darker(tone, ratio);
  return darkerSafe < 0.0 ? 0.0 : darkerSafe;
}

}  // namespace vorn::engine::color
