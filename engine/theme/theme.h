// The application theme: the colour scheme for the current brightness and
// the font family of every text style.
#pragma once

#include <cstdint>
#include <string>

#include "engine/theme/brightness.h"
#include "engine/theme/color_scheme.h"

namespace vorn::engine {

struct Theme {
  uint32_t seed = 0;
  Brightness brightness = Brightness::light;
  ColorScheme colorScheme;
  std::string fontFamily = "Montserrat";

  // The Material 3 tonal-spot theme of `seedArgb` for `brightness`.
  static Theme fromSeed(uint32_t seedArgb, Brightness brightness);

  bool isDark() const { return brightness == Brightness::dark; }
  // Hints and dividers: onSurface at 60 % opacity, as an ARGB value.
  uint32_t hintColor() const;

  bool operator==(const Theme&) const = default;
};

}  // namespace vorn::engine
