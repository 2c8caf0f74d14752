#include "engine/theme/color_math.h"

#include <algorithm>
#include <cmath>

namespace vorn::engine::color {
namespace {

const Matrix3 kXyzToSrgb = {{
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
}};

// CIE L* companding: cube root above the linear toe near black.
double labF(double t) {
  constexpr double e = 216.0 / 24389.0;
  constexpr double kappa = 24389.0 / 27.0;
  if (t > e) {
    return std::pow(t, 1.0 / 3.0);
  }
  return (kappa * t + 16) / 116;
}

double labInvf(double ft) {
  constexpr double e = 216.0 / 24389.0;
  constexpr double kappa = 24389.0 / 27.0;
  const double ft3 = ft * ft * ft;
  if (ft3 > e) {
    return ft3;
  }
  return (116 * ft - 16) / kappa;
}

}  // namespace

uint32_t argbFromRgb(int red, int green, int blue) {
  return 0xFF000000u | (static_cast<uint32_t>(red & 255) << 16) | (static_cast<uint32_t>(green & 255) << 8) |
         static_cast<uint32_t>(blue & 255);
}

uint32_t argbFromLinrgb(const Vec3& linrgb) {
  return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

uint32_t argbFromXyz(double x, double y, double z) {
  const auto& m = kXyzToSrgb;
  const double linearR = m[0][0] * x + m[0][1] * y + m[0][2] * z;
  const double linearG = m[1][0] * x + m[1][1] * y + m[1][2] * z;
  const double linearB = m[2][0] * x + m[2][1] * y + m[2][2] * z;
  return argbFromRgb(delinearized(linearR), delinearized(linearG), delinearized(linearB));
}

uint32_t argbFromLstar(double lstar) {
  const int component = delinearized(yFromLstar(lstar));
  return argbFromRgb(component, component, component);
}

double lstarFromArgb(uint32_t argb) {
  // Only the Y row of the sRGB to XYZ matrix is needed for lightness.
  const double y =
      0.2126 * linearized(redOf(argb)) + 0.7152 * linearized(greenOf(argb)) + 0.0722 * linearized(blueOf(argb));
  return 116.0 * labF(y / 100.0) - 16.0;
}

double yFromLstar(double lstar) { return 100.0 * labInvf((lstar + 16.0) / 116.0); }

double lstarFromY(double y) { return labF(y / 100.0) * 116.0 - 16.0; }

double linearized(int rgbComponent) {
  const double normalized = rgbComponent / 255.0;
  if (normalized <= 0.040449936) {
    return normalized / 12.92 * 100.0;
  }
  return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double trueDelinearized(double rgbComponent) {
  const double normalized = rgbComponent / 100.0;
  double value = 0.0;
  if (normalized <= 0.0031308) {
    value = normalized * 12.92;
  } else {
    value = 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
  }
  return value * 255.0;
}

int delinearized(double rgbComponent) {
  return static_cast<int>(clampDouble(0, 255, roundHalfUp(trueDelinearized(rgbComponent))));
}

Vec3 matrixMultiply(const Vec3& row, const Matrix3& matrix) {
  return {
      row[0] * matrix[0][0] + row[1] * matrix[0][1] + row[2] * matrix[0][2],
      row[0] * matrix[1][0] + row[1] * matrix[1][1] + row[2] * matrix[1][2],
      row[0] * matrix[2][0] + row[1] * matrix[2][1] + row[2] * matrix[2][2],
  };
}

double roundHalfUp(double value) {
  const double floor = std::floor(value);
  return value - floor >= 0.5 ? floor + 1.0 : floor;
}

double clampDouble(double min, double max, double value) {
  if (value < min) {
    return min;
  }
  if (value > max) {
    return max;
  }
  return value;
}

double sanitizeDegrees(double degrees) {
  degrees = std::fmod(degrees, 360.0);
  if (degrees < 0) {
    degrees += 360.0;
  }
  return degrees;
}

double signum(double value) {
  if (value < 0) {
    return -1;
  }
  if (value == 0) {
    return 0;
  }
  return 1;
}

double lerp(double start, double stop, double amount) { return (1.0 - amount) * start + amount * stop; }

}  // namespace vorn::engine::color
