// The inputs of a dynamic colour scheme: the source colour, light or dark,
// the contrast level and the six tonal palettes the colour roles draw from.
#pragma once

#include <cstdint>

#include "engine/theme/hct.h"
#include "engine/theme/tonal_palette.h"

namespace vorn::engine::color {

struct DynamicScheme {
  Hct sourceColorHct;
  bool isDark;
  double contrastLevel;  // -1 (reduced) … 0 (standard) … 1 (high)
  TonalPalette primaryPalette;
  TonalPalette secondaryPalette;
  TonalPalette tertiaryPalette;
  TonalPalette neutralPalette;
  TonalPalette neutralVariantPalette;
  TonalPalette errorPalette;

  // The "tonal spot" scheme: a calm primary of the source hue, muted
  // secondary and neutrals, and a tertiary 60° around the hue circle.
  static DynamicScheme tonalSpot(uint32_t sourceArgb, bool isDark, double contrastLevel);
};

}  // namespace vorn::engine::color
