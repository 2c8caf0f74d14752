/*
 * Finds readable shades for the status colours by trial. of() collects the theme's surfaces and
 * passes them with each base colour to readableOn(), which moves the tone until contrastRatio() is
 * high enough on all of them. contrastRatio() in turn relies on composite() to flatten a
 * translucent foreground first.
 */
#include "engine/theme/status_colors.h"

#include <cmath>

#include "engine/theme/color_math.h"
#include "engine/theme/contrast.h"
#include "engine/theme/hct.h"
#include "engine/theme/theme.h"

namespace vorn::engine {
namespace {

// Tone steps small enough that the result lands close to the threshold,
// so each colour stays as near to its familiar shade as it can.
constexpr double kToneStep = 0.5;

// Takes an opaque colour, which is why contrastRatio() composites the foreground before calling
// it.
double relativeY(uint32_t opaque) { return color::yFromLstar(color::lstarFromArgb(opaque)); }

}  // namespace

// Blends each channel by the foreground's alpha: black at alpha 153 over white gives 255 * 0.4 =
// 102. The background's own alpha is ignored.
uint32_t composite(uint32_t foreground, uint32_t background) {
  const double alpha = color::alphaOf(foreground) / 255.0;
  auto mix = [&](int top, int bottom) { return static_cast<int>(std::lround(top * alpha + bottom * (1 - alpha))); };
  return color::argbFromRgb(mix(color::redOf(foreground), color::redOf(background)),
                            mix(color::greenOf(foreground), color::greenOf(background)),
                            mix(color::blueOf(foreground), color::blueOf(background)));
}

double contrastRatio(uint32_t foreground, uint32_t background) {
  // Forces full alpha, so a background passed without one still counts as opaque.
  const uint32_t opaqueBackground = background | 0xFF000000;
  return color::Contrast::ratioOfYs(relativeY(composite(foreground, opaqueBackground)), relativeY(opaqueBackground));
}

uint32_t StatusColors::readableOn(uint32_t argb, std::span<const uint32_t> backgrounds, bool dark, double ratio) {
  const color::Hct source = color::Hct::fromArgb(argb);
  auto readsEverywhere = [&](uint32_t candidate) {
    for (uint32_t background : backgrounds) {
      if (contrastRatio(candidate, background) < ratio) return false;
    }
    return true;
  };
  const double step = dark ? kToneStep : -kToneStep;
  // Starts at the colour's own tone, so one that already reads moves no further. With no
  // backgrounds the first candidate is returned.
  for (double tone = source.tone(); tone >= 0 && tone <= 100; tone += step) {
    // Each candidate is built from the source's chroma, not the previous candidate's, so chroma
    // lost at one tone is not carried to the next.
    const uint32_t candidate = color::Hct::from(source.hue(), source.chroma(), tone).toArgb();
    if (readsEverywhere(candidate)) return candidate;
  }
  // Black or white always reach the ratio on the surfaces of a theme.
  return dark ? 0xFFFFFFFF : 0xFF000000;
}

std::array<uint32_t, 8> StatusColors::surfacesOf(const Theme& theme) {
  const ColorScheme& scheme = theme.colorScheme;
  return {
      scheme.surface,          scheme.background,           scheme.surfaceContainerLowest,  scheme.surfaceContainerLow,
      scheme.surfaceContainer, scheme.surfaceContainerHigh, scheme.surfaceContainerHighest, scheme.surfaceBright};
}

StatusColors StatusColors::of(const Theme& theme) {
  const std::array<uint32_t, 8> surfaces = surfacesOf(theme);
  const bool dark = theme.isDark();
  StatusColors colors;
  colors.warning = readableOn(kOrangeHue, surfaces, dark, kTextContrast);
  colors.success = readableOn(kGreenHue, surfaces, dark, kTextContrast);
  colors.danger = readableOn(kRedHue, surfaces, dark, kTextContrast);
  colors.hint = readableOn(kGreyHue, surfaces, dark, kTextContrast);
  return colors;
}

}  // namespace vorn::engine
