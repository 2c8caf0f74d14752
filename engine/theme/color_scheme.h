// The colours of the Material 3 theme, one ARGB value per role, generated
// from a seed colour for light or dark brightness.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vorn::engine {

struct ColorScheme {
  uint32_t primary = 0;
  uint32_t onPrimary = 0;
  uint32_t primaryContainer = 0;
  uint32_t onPrimaryContainer = 0;
  uint32_t inversePrimary = 0;
  uint32_t secondary = 0;
  uint32_t onSecondary = 0;
  uint32_t secondaryContainer = 0;
  uint32_t onSecondaryContainer = 0;
  uint32_t tertiary = 0;
  uint32_t onTertiary = 0;
  uint32_t tertiaryContainer = 0;
  uint32_t onTertiaryContainer = 0;
  uint32_t error = 0;
  uint32_t onError = 0;
  uint32_t errorContainer = 0;
  uint32_t onErrorContainer = 0;
  uint32_t background = 0;
  uint32_t onBackground = 0;
  uint32_t surface = 0;
  uint32_t onSurface = 0;
  uint32_t surfaceVariant = 0;
  uint32_t onSurfaceVariant = 0;
  uint32_t surfaceDim = 0;
  uint32_t surfaceBright = 0;
  uint32_t surfaceContainerLowest = 0;
  uint32_t surfaceContainerLow = 0;
  uint32_t surfaceContainer = 0;
  uint32_t surfaceContainerHigh = 0;
  uint32_t surfaceContainerHighest = 0;
  uint32_t inverseSurface = 0;
  uint32_t inverseOnSurface = 0;
  uint32_t outline = 0;
  uint32_t outlineVariant = 0;
  uint32_t shadow = 0;
  uint32_t scrim = 0;
  uint32_t surfaceTint = 0;
  uint32_t primaryFixed = 0;
  uint32_t primaryFixedDim = 0;
  uint32_t onPrimaryFixed = 0;
  uint32_t onPrimaryFixedVariant = 0;
  uint32_t secondaryFixed = 0;
  uint32_t secondaryFixedDim = 0;
  uint32_t onSecondaryFixed = 0;
  uint32_t onSecondaryFixedVariant = 0;
  uint32_t tertiaryFixed = 0;
  uint32_t tertiaryFixedDim = 0;
  uint32_t onTertiaryFixed = 0;
  uint32_t onTertiaryFixedVariant = 0;

  // The "tonal spot" scheme of `seedArgb` at standard contrast (0); other
  // levels run from -1 (reduced) to 1 (high).
  static ColorScheme tonalSpot(uint32_t seedArgb, bool dark, double contrastLevel = 0.0);

  // Every role by its name (lower camel case, as the fields), in field order.
  struct Role {
    std::string_view name;
    uint32_t ColorScheme::*field;
  };
  static std::span<const Role> roles();

  bool operator==(const ColorScheme&) const = default;
};

}  // namespace vorn::engine
