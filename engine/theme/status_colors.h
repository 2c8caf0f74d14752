// Colours that carry a meaning of their own beside the scheme's roles:
// orange warnings, green for done or available, red for what is missing,
// grey hints. Each keeps its familiar hue and chroma but takes the tone at
// which text in it reads on every surface of the theme (4.5:1, the WCAG
// minimum for body text), in light and in dark.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vorn::engine {

struct Theme;

struct StatusColors {
  // The hues the colours are taken from (Material's orange 500, green 500,
  // red 500 and grey 500).
  static constexpr uint32_t kOrangeHue = 0xFFFF9800;
  static constexpr uint32_t kGreenHue = 0xFF4CAF50;
  static constexpr uint32_t kRedHue = 0xFFF44336;
  static constexpr uint32_t kGreyHue = 0xFF9E9E9E;
  static constexpr double kTextContrast = 4.5;

  uint32_t warning = 0;
  uint32_t success = 0;
  uint32_t danger = 0;
  uint32_t hint = 0;

  static StatusColors of(const Theme& theme);

  // The colour of `argb`'s hue and chroma, at the tone nearest its own that
  // reaches `ratio` against every one of `backgrounds` (opaque colours):
  // darker when `dark` is false (light surfaces), lighter otherwise.
  static uint32_t readableOn(uint32_t argb, std::span<const uint32_t> backgrounds, bool dark, double ratio);
  // The surfaces text is drawn on in `theme`: the page, cards, sheets and
  // dialogs.
  static std::array<uint32_t, 8> surfacesOf(const Theme& theme);

  bool operator==(const StatusColors&) const = default;
};

// WCAG contrast ratio of two colours; a translucent `foreground` is first
// laid over the opaque `background`.
double contrastRatio(uint32_t foreground, uint32_t background);
// `foreground` laid over the opaque `background`, as an opaque colour.
uint32_t composite(uint32_t foreground, uint32_t background);

}  // namespace vorn::engine
