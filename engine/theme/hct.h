// A colour in HCT: CAM16 hue and chroma with CIE L* as tone. Tone maps
// directly to contrast, which is what makes the tonal palettes work.
#pragma once

#include <cstdint>

namespace vorn::engine::color {

class Hct {
 public:
  static Hct fromArgb(uint32_t argb);
  // The sRGB colour nearest to the request; chroma may come out lower.
  static Hct from(double hue, double chroma, double tone);

  double hue() const { return hue_; }
  double chroma() const { return chroma_; }
  double tone() const { return tone_; }
  uint32_t toArgb() const { return argb_; }

 private:
  explicit Hct(uint32_t argb);

  uint32_t argb_;
  double hue_;
  double chroma_;
  double tone_;
};

}  // namespace vorn::engine::color
