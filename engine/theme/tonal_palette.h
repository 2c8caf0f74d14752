// All tones (0–100) of one hue at one chroma.
#pragma once

#include <cstdint>

namespace vorn::engine::color {

class TonalPalette {
 public:
  TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}

  uint32_t tone(double tone) const;
  double hue() const { return hue_; }
  double chroma() const { return chroma_; }

 private:
  double hue_;
  double chroma_;
};

}  // namespace vorn::engine::color
