// A colour role whose tone depends on the scheme: a palette, a preferred
// tone, and the contrast it must keep against its background (and, for
// paired roles such as primary / primaryContainer, against its partner).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/theme/contrast_curve.h"
#include "engine/theme/dynamic_scheme.h"

namespace vorn::engine::color {

struct DynamicColor;

enum class TonePolarity { darker, lighter, nearer, farther };

// Two roles that keep at least `delta` tones apart, e.g. a container and
// the accent colour drawn on the same surface.
struct ToneDeltaPair {
  const DynamicColor* roleA;
  const DynamicColor* roleB;
  double delta;
  TonePolarity polarity;
  bool stayTogether;
};

struct DynamicColor {
  using PaletteFn = const TonalPalette& (*)(const DynamicScheme&);
  using ToneFn = double (*)(const DynamicScheme&);
  using ColorFn = const DynamicColor& (*)(const DynamicScheme&);
  using PairFn = ToneDeltaPair (*)(const DynamicScheme&);

  std::string_view name;
  PaletteFn palette;
  ToneFn tone;
  bool isBackground = false;
  ColorFn background = nullptr;
  ColorFn secondBackground = nullptr;
  std::optional<ContrastCurve> contrastCurve;
  PairFn toneDeltaPair = nullptr;

  uint32_t getArgb(const DynamicScheme& scheme) const;
  double getTone(const DynamicScheme& scheme) const;

  // The tone nearest to reaching `ratio` against `bgTone`, preferring a
  // light foreground on dark backgrounds.
  static double foregroundTone(double bgTone, double ratio);
  static bool tonePrefersLightForeground(double tone);

 private:
  double pairedTone(const DynamicScheme& scheme) const;
  double singleTone(const DynamicScheme& scheme) const;
};

}  // namespace vorn::engine::color
