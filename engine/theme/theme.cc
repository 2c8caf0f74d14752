/*
 * Builds a theme from a seed colour and a brightness, and derives its translucent hint colour.
 */
#include "engine/theme/theme.h"

namespace vorn::engine {

Theme Theme::fromSeed(uint32_t seedArgb, Brightness brightness) {
  Theme theme;
  theme.seed = seedArgb;
  theme.brightness = brightness;
  theme.colorScheme = ColorScheme::tonalSpot(seedArgb, brightness == Brightness::dark);
  return theme;
}

uint32_t Theme::hintColor() const {
  constexpr uint32_t kSixtyPercent = 153;  // round(0.6 * 255)
  // The mask clears the role's own alpha: 0xFF1B1B1F becomes 0x991B1B1F.
  return (kSixtyPercent << 24) | (colorScheme.onSurface & 0x00FFFFFF);
}

}  // namespace vorn::engine
