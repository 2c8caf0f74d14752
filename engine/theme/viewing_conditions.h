// CAM16 viewing conditions: the environment a colour is seen in. HCT always
// uses the standard one (D65 white, 200/π · Y(L*=50)/100 cd/m² adapting
// luminance, mid-grey background, average surround).
#pragma once

#include "engine/theme/color_math.h"

namespace vorn::engine::color {

struct ViewingConditions {
  double n;
  double aw;
  double nbb;
  double ncb;
  double c;
  double nc;
  Vec3 rgbD;
  double fl;
  double fLRoot;
  double z;

  static ViewingConditions make(const Vec3& whitePoint, double adaptingLuminance, double backgroundLstar,
                                double surround, bool discountingIlluminant);
  // Computed once; every HCT conversion reads it.
  static const ViewingConditions& standard();
};

}  // namespace vorn::engine::color
