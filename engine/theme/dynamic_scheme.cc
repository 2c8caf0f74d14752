/*
 * Derives six palettes from a seed of which only the hue is used; the error palette ignores even
 * that. The initialisers must follow the order of the struct's fields.
 */
#include "engine/theme/dynamic_scheme.h"

#include "engine/theme/color_math.h"

namespace vorn::engine::color {

DynamicScheme DynamicScheme::tonalSpot(uint32_t sourceArgb, bool isDark, double contrastLevel) {
  // Hue 330, for instance, puts the tertiary at 390, wrapped to 30.
  const Hct source = Hct::fromArgb(sourceArgb);
  return DynamicScheme{
      .sourceColorHct = source,
      .isDark = isDark,
      .contrastLevel = contrastLevel,
      .primaryPalette = TonalPalette(source.hue(), 36.0),
      .secondaryPalette = TonalPalette(source.hue(), 16.0),
      .tertiaryPalette = TonalPalette(sanitizeDegrees(source.hue() + 60.0), 24.0),
      .neutralPalette = TonalPalette(source.hue(), 6.0),
      .neutralVariantPalette = TonalPalette(source.hue(), 8.0),
      .errorPalette = TonalPalette(25.0, 84.0),
  };
}

}  // namespace vorn::engine::color
