/*
 * Resolves a role to a tone and then to a colour of its palette. Tones depend on the background's
 * own resolved tone, so getTone recurses from role to background, and each such chain must end at
 * a role without one. Paired roles are solved together, and each partner repeats the same
 * calculation and returns its own half.
 */
#include "engine/theme/dynamic_color.h"

#include <algorithm>
#include <cmath>

#include "engine/theme/color_math.h"
#include "engine/theme/contrast.h"

namespace vorn::engine::color {

uint32_t DynamicColor::getArgb(const DynamicScheme& scheme) const { return palette(scheme).tone(getTone(scheme)); }

double DynamicColor::getTone(const DynamicScheme& scheme) const {
  return toneDeltaPair ? pairedTone(scheme) : singleTone(scheme);
}

// Needs a background on this role and a contrast curve on both partners. Partners are read through
// tone(), not getTone(), which would recurse between them without end.
double DynamicColor::pairedTone(const DynamicScheme& scheme) const {
  const bool decreasingContrast = scheme.contrastLevel < 0;
  const ToneDeltaPair pair = toneDeltaPair(scheme);
  const double delta = pair.delta;
  const double bgTone = background(scheme).getTone(scheme);

  // Nearer means closer to the background's tone: in a light scheme, that is the lighter role.
  const bool aIsNearer = pair.polarity == TonePolarity::nearer ||
                         (pair.polarity == TonePolarity::lighter && !scheme.isDark) ||
                         (pair.polarity == TonePolarity::darker && scheme.isDark);
  const DynamicColor& nearer = aIsNearer ? *pair.roleA : *pair.roleB;
  const DynamicColor& farther = aIsNearer ? *pair.roleB : *pair.roleA;
  const bool amNearer = this == &nearer;
  // The direction away from the background: up in dark schemes, down in light ones.
  const double expansionDir = scheme.isDark ? 1 : -1;

  // Each role first reaches its own contrast against the background.
  const double nContrast = nearer.contrastCurve->get(scheme.contrastLevel);
  const double fContrast = farther.contrastCurve->get(scheme.contrastLevel);
  const double nInitialTone = nearer.tone(scheme);
  double nTone =
      Contrast::ratioOfTones(bgTone, nInitialTone) >= nContrast ? nInitialTone : foregroundTone(bgTone, nContrast);
  const double fInitialTone = farther.tone(scheme);
  double fTone =
      Contrast::ratioOfTones(bgTone, fInitialTone) >= fContrast ? fInitialTone : foregroundTone(bgTone, fContrast);
  // Below standard contrast, preferred tones that exceed the ratio are dropped too, so contrast
  // really falls.
  if (decreasingContrast) {
    nTone = foregroundTone(bgTone, nContrast);
    fTone = foregroundTone(bgTone, fContrast);
  }

  // Then the pair is pushed apart until it is `delta` tones wide.
  if ((fTone - nTone) * expansionDir < delta) {
    // In a dark scheme with delta 10, tones 80 and 85 become 80 and 90. From 95 the farther tone
    // stops at 100, so the nearer one moves back to 90.
    fTone = clampDouble(0, 100, nTone + delta * expansionDir);
    if ((fTone - nTone) * expansionDir < delta) {
      nTone = clampDouble(0, 100, fTone - delta * expansionDir);
    }
  }

  // Tones 50–59 contrast poorly with both black and white text; avoid them.
  if (50 <= nTone && nTone < 60) {
    if (expansionDir > 0) {
      nTone = 60;
      fTone = std::max(fTone, nTone + delta * expansionDir);
    } else {
      // Light scheme, delta 10: tones 55 and 45 become 49 and 39.
      nTone = 49;
      fTone = std::min(fTone, nTone + delta * expansionDir);
    }
  } else if (50 <= fTone && fTone < 60) {
    // The nearer tone is outside the band here, and moves only if the pair must stay on one side
    // of it.
    if (pair.stayTogether) {
      if (expansionDir > 0) {
        nTone = 60;
        fTone = std::max(fTone, nTone + delta * expansionDir);
      } else {
        nTone = 49;
        fTone = std::min(fTone, nTone + delta * expansionDir);
      }
    } else {
      fTone = expansionDir > 0 ? 60 : 49;
    }
  }
  return amNearer ? nTone : fTone;
}

double DynamicColor::singleTone(const DynamicScheme& scheme) const {
  double answer = tone(scheme);
  if (background == nullptr) {
    return answer;
  }
  // From here on a contrast curve is required.
  const double bgTone = background(scheme).getTone(scheme);
  const double desiredRatio = contrastCurve->get(scheme.contrastLevel);
  if (Contrast::ratioOfTones(bgTone, answer) < desiredRatio) {
    answer = foregroundTone(bgTone, desiredRatio);
  }
  if (scheme.contrastLevel < 0) {
    answer = foregroundTone(bgTone, desiredRatio);
  }
  if (isBackground && 50 <= answer && answer < 60) {
    answer = Contrast::ratioOfTones(49, bgTone) >= desiredRatio ? 49 : 60;
  }
  if (secondBackground == nullptr) {
    return answer;
  }

  // A foreground on two backgrounds must keep the ratio against both.
  const double bgTone1 = background(scheme).getTone(scheme);
  const double bgTone2 = secondBackground(scheme).getTone(scheme);
  const double upper = std::max(bgTone1, bgTone2);
  const double lower = std::min(bgTone1, bgTone2);
  if (Contrast::ratioOfTones(upper, answer) >= desiredRatio && Contrast::ratioOfTones(lower, answer) >= desiredRatio) {
    return answer;
  }
  // Lighter than the lighter background, or darker than the darker one, keeps the ratio against
  // both.
  const double lightOption = Contrast::lighter(upper, desiredRatio);
  const double darkOption = Contrast::darker(lower, desiredRatio);
  int available = 0;
  double onlyOption = 0;
  if (lightOption != -1) {
    available++;
    onlyOption = lightOption;
  }
  if (darkOption != -1) {
    available++;
    onlyOption = darkOption;
  }
  if (tonePrefersLightForeground(bgTone1) || tonePrefersLightForeground(bgTone2)) {
    return lightOption < 0 ? 100 : lightOption;
  }
  if (available == 1) {
    return onlyOption;
  }
  // Reached when both options exist or neither does.
  return darkOption < 0 ? 0 : darkOption;
}

// The Unsafe searches may stop at 100 or 0 short of the ratio, so the contrast achieved is
// measured again before choosing. Background 40 at ratio 4.5 gives a light tone of about 86.
double DynamicColor::foregroundTone(double bgTone, double ratio) {
  const double lighterTone = Contrast::lighterUnsafe(bgTone, ratio);
  const double darkerTone = Contrast::darkerUnsafe(bgTone, ratio);
  const double lighterRatio = Contrast::ratioOfTones(lighterTone, bgTone);
  const double darkerRatio = Contrast::ratioOfTones(darkerTone, bgTone);
  if (tonePrefersLightForeground(bgTone)) {
    const bool negligibleDifference =
        std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
    return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference ? lighterTone : darkerTone;
  }
  return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darkerTone : lighterTone;
}

// 59.4 rounds to 59 and prefers light; 59.5 rounds to 60 and does not.
bool DynamicColor::tonePrefersLightForeground(double tone) { return roundHalfUp(tone) < 60.0; }

}  // namespace vorn::engine::color
