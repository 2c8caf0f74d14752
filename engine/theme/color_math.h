// Small colour conversions shared by the HCT and contrast code: sRGB channel
// packing, linearisation, CIE L* and luminance Y. Values follow the usual
// colour-science conventions: linear RGB and Y on a 0–100 scale, L* 0–100.
#pragma once

#include <array>
#include <cstdint>

namespace vorn::engine::color {

using Vec3 = std::array<double, 3>;
using Matrix3 = std::array<Vec3, 3>;

constexpr int alphaOf(uint32_t argb) { return static_cast<int>((argb >> 24) & 0xFF); }
constexpr int redOf(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
constexpr int greenOf(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
constexpr int blueOf(uint32_t argb) { return static_cast<int>(argb & 0xFF); }

uint32_t argbFromRgb(int red, int green, int blue);
uint32_t argbFromLinrgb(const Vec3& linrgb);
uint32_t argbFromXyz(double x, double y, double z);
uint32_t argbFromLstar(double lstar);
double lstarFromArgb(uint32_t argb);
double yFromLstar(double lstar);
double lstarFromY(double y);

// An 8-bit sRGB channel to linear light (0–100).
double linearized(int rgbComponent);
// Linear light (0–100) to an sRGB channel on the 0–255 scale, unrounded.
double trueDelinearized(double rgbComponent);
// Linear light (0–100) to the nearest 8-bit sRGB channel, clamped.
int delinearized(double rgbComponent);

Vec3 matrixMultiply(const Vec3& row, const Matrix3& matrix);

// Rounds halves upwards, as the reference algorithms do; std::round would
// round negative halves away from zero and change a few results.
double roundHalfUp(double value);
double clampDouble(double min, double max, double value);
double sanitizeDegrees(double degrees);
double signum(double value);
double lerp(double start, double stop, double amount);

}  // namespace vorn::engine::color
