/*
 * Defines each colour role as data: a palette, a starting tone for light or dark, and rules that
 * may move that tone for contrast. Roles refer to one another through background, secondBackground
 * and toneDeltaPair, using functions, lambdas or addresses, so a role may name one defined further
 * down. The entries are constant and read everything variable from the DynamicScheme passed in.
 * Within an entry the designated initialisers must keep the order in which DynamicColor declares
 * its members.
 */
#include "engine/theme/material_dynamic_colors.h"

// The roles as the tonal-spot family of schemes defines them (no fidelity or
// monochrome special cases). Paired roles (a colour and its container) keep
// 10 tones apart; "on" colours keep their contrast against what they sit on.

namespace vorn::engine::color {
namespace {

using M = MaterialDynamicColors;

// These six functions fill the palette fields below. They return references into the scheme, so no
// palette is copied and the result is valid only as long as the scheme lives.
const TonalPalette& primaryPalette(const DynamicScheme& s) { return s.primaryPalette; }
const TonalPalette& secondaryPalette(const DynamicScheme& s) { return s.secondaryPalette; }
const TonalPalette& tertiaryPalette(const DynamicScheme& s) { return s.tertiaryPalette; }
const TonalPalette& neutralPalette(const DynamicScheme& s) { return s.neutralPalette; }
const TonalPalette& neutralVariantPalette(const DynamicScheme& s) { return s.neutralVariantPalette; }
const TonalPalette& errorPalette(const DynamicScheme& s) { return s.errorPalette; }

}  // namespace

// Picks the surface on which content is hardest to read, so a contrast met here also holds on
// surface and its containers. Dark mode has light content, and surfaceBright is the lightest of
// them (24 at the second curve value, against 22 for surfaceContainerHighest). Light mode has dark
// content, and surfaceDim is the darkest (87 against 90).
const DynamicColor& MaterialDynamicColors::highestSurface(const DynamicScheme& s) {
  return s.isDark ? surfaceBright : surfaceDim;
}

const DynamicColor MaterialDynamicColors::background{
    .name = "background",
    .palette = neutralPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 6.0 : 98.0; },
    .isBackground = true,
};

// Measured against background rather than highestSurface. Tone 10 on 98 is about 16:1, far above
// the largest target of 7.
const DynamicColor MaterialDynamicColors::onBackground{
    .name = "on_background",
    .palette = neutralPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 90.0 : 10.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::background; },
    .contrastCurve = ContrastCurve{3, 3, 4.5, 7},
};

const DynamicColor MaterialDynamicColors::surface{
    .name = "surface",
    .palette = neutralPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 6.0 : 98.0; },
    .isBackground = true,
};

const DynamicColor MaterialDynamicColors::surfaceDim{
    .name = "surface_dim",
    .palette = neutralPalette,
    .tone =
        [](const DynamicScheme& s) {
          // Only the light value moves, darkening from 87 to 75 as contrast rises; the dark value
          // equals surface. highestSurface returns this role in light mode, so changing the curve
          // also affects the roles measured against it.
          return s.isDark ? 6.0 : ContrastCurve{87, 87, 80, 75}.get(s.contrastLevel);
        },
    .isBackground = true,
};

const DynamicColor MaterialDynamicColors::surfaceBright{
    .name = "surface_bright",
    .palette = neutralPalette,
    .tone =
        [](const DynamicScheme& s) {
          return s.isDark ? ContrastCurve{24, 24, 29, 34}.get(s.contrastLevel) : 98.0;
        },
    .isBackground = true,
};

const DynamicColor MaterialDynamicColors::surfaceContainerLowest{
    .name = "surface_container_lowest",
    .palette = neutralPalette,
    .tone =
        [](const DynamicScheme& s) {
          return s.isDark ? ContrastCurve{4, 4, 2, 0}.get(s.contrastLevel) : 100.0;
        },
    .isBackground = true,
};

const DynamicColor MaterialDynamicColors::surfaceContainerLow{
    .name = "surface_container_low",
    .palette = neutralPalette,
    .tone =
        [](const DynamicScheme& s) {
          return s.isDark ? ContrastCurve{10, 10, 11, 12}.get(s.contrastLevel)
                          : ContrastCurve{96, 96, 96, 95}.get(s.contrastLevel);
        },
    .isBackground = true,
};

const DynamicColor MaterialDynamicColors::surfaceContainer{
    .name = "surface_container",
    .palette = neutralPalette,
    .tone =
        [](const DynamicScheme& s) {
          // At the second curve value the five container steps read 4, 10, 12, 17, 22 in dark mode
          // and 100, 96, 94, 92, 90 in light. A new value has to keep that order at each contrast
          // level.
          return s.isDark ? ContrastCurve{12, 12, 16, 20}.get(s.contrastLevel)
                          : ContrastCurve{94, 94, 92, 90}.get(s.contrastLevel);
        },
    .isBackground = true,
};

const DynamicColor MaterialDynamicColors::surfaceContainerHigh{
    .name = "surface_container_high",
    .palette = neutralPalette,
    .tone =
        [](const DynamicScheme& s) {
          return s.isDark ? ContrastCurve{17, 17, 21, 25}.get(s.contrastLevel)
                          : ContrastCurve{92, 92, 88, 85}.get(s.contrastLevel);
        },
    .isBackground = true,
};

const DynamicColor MaterialDynamicColors::surfaceContainerHighest{
    .name = "surface_container_highest",
    .palette = neutralPalette,
    .tone =
        [](const DynamicScheme& s) {
          // The outermost container must stay inside the bound set by highestSurface: at the last
          // curve value 30 is under 34 in dark mode, and 80 is over 75 in light. Otherwise text
          // checked against that bound could be too weak here.
          return s.isDark ? ContrastCurve{22, 22, 26, 30}.get(s.contrastLevel)
                          : ContrastCurve{90, 90, 84, 80}.get(s.contrastLevel);
        },
    .isBackground = true,
};

// The starting tones already clear the second target: 90 on surfaceBright 24 is about 8.9:1 where
// 7 is asked. The last target, 21, is the ratio of pure black to pure white, the largest there is.
const DynamicColor MaterialDynamicColors::onSurface{
    .name = "on_surface",
    .palette = neutralPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 90.0 : 10.0; },
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{4.5, 7, 11, 21},
};

const DynamicColor MaterialDynamicColors::surfaceVariant{
    .name = "surface_variant",
    .palette = neutralVariantPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 30.0 : 90.0; },
    .isBackground = true,
};

// Each target is lower than the matching one of onSurface, which allows a softer tone: 30 on
// surfaceDim 87 is about 6.7:1, where onSurface starts from 10.
const DynamicColor MaterialDynamicColors::onSurfaceVariant{
    .name = "on_surface_variant",
    .palette = neutralVariantPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 80.0 : 30.0; },
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{3, 4.5, 7, 11},
};

// Takes the opposite lightness of the current mode, 90 in dark and 20 in light. It is not flagged
// isBackground, though inverseOnSurface and inversePrimary are measured against it.
const DynamicColor MaterialDynamicColors::inverseSurface{
    .name = "inverse_surface",
    .palette = neutralPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 90.0 : 20.0; },
};

// Must be measured against inverseSurface, since highestSurface has the opposite lightness. In
// light mode 95 on 20 is about 11.6:1.
const DynamicColor MaterialDynamicColors::inverseOnSurface{
    .name = "inverse_on_surface",
    .palette = neutralPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 20.0 : 95.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::inverseSurface; },
    .contrastCurve = ContrastCurve{4.5, 7, 11, 21},
};

// In light mode tone 50 on surfaceDim 87 gives about 3.2:1, just above the second target of 3, so
// there is little room to lighten it.
const DynamicColor MaterialDynamicColors::outline{
    .name = "outline",
    .palette = neutralVariantPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 60.0 : 50.0; },
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1.5, 3, 4.5, 7},
};

// A target of 1 is met by any two tones, even equal ones, so the first two values put no demand on
// 30 and 80. The curve starts to bind only beyond the second value.
const DynamicColor MaterialDynamicColors::outlineVariant{
    .name = "outline_variant",
    .palette = neutralVariantPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 30.0 : 80.0; },
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
};

// Tone 0 is black whatever the palette's hue, in both modes, so no background or contrast rule is
// needed.
const DynamicColor MaterialDynamicColors::shadow{
    .name = "shadow",
    .palette = neutralPalette,
    .tone = [](const DynamicScheme&) { return 0.0; },
};

const DynamicColor MaterialDynamicColors::scrim{
    .name = "scrim",
    .palette = neutralPalette,
    .tone = [](const DynamicScheme&) { return 0.0; },
};

// Starts from the same tones as primary but has no background, curve or pair, so it stays at 80 or
// 40 when those rules move primary.
const DynamicColor MaterialDynamicColors::surfaceTint{
    .name = "surface_tint",
    .palette = primaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 80.0 : 40.0; },
    .isBackground = true,
};

const DynamicColor MaterialDynamicColors::primary{
    .name = "primary",
    .palette = primaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 80.0 : 40.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{3, 4.5, 7, 7},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          // The container comes first with polarity nearer, making it the one closer to the
          // surface: 90 against 40 in light mode, 30 against 80 in dark. primaryContainer returns
          // the same pair, and the two must stay identical so that both roles resolve
          // consistently.
          return ToneDeltaPair{&M::primaryContainer, &M::primary, 10, TonePolarity::nearer, false};
        },
};

const DynamicColor MaterialDynamicColors::onPrimary{
    .name = "on_primary",
    .palette = primaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 20.0 : 100.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::primary; },
    .contrastCurve = ContrastCurve{4.5, 7, 11, 21},
};

// The first two targets of 1 let the container sit close to the surface, such as 90 beside
// surfaceDim 87; only higher contrast levels force a visible step.
const DynamicColor MaterialDynamicColors::primaryContainer{
    .name = "primary_container",
    .palette = primaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 30.0 : 90.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::primaryContainer, &M::primary, 10, TonePolarity::nearer, false};
        },
};

// The two modes mirror each other, 90 on 30 and 30 on 90, so both start at about 7.2:1 against a
// second target of 4.5.
const DynamicColor MaterialDynamicColors::onPrimaryContainer{
    .name = "on_primary_container",
    .palette = primaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 90.0 : 30.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::primaryContainer; },
    .contrastCurve = ContrastCurve{3, 4.5, 7, 11},
};

// Uses primary's tones with the modes swapped, because inverseSurface is light in dark mode. There
// 40 on 90 is about 5.0:1, above the second target of 4.5.
const DynamicColor MaterialDynamicColors::inversePrimary{
    .name = "inverse_primary",
    .palette = primaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 40.0 : 80.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::inverseSurface; },
    .contrastCurve = ContrastCurve{3, 4.5, 7, 7},
};

const DynamicColor MaterialDynamicColors::secondary{
    .name = "secondary",
    .palette = secondaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 80.0 : 40.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{3, 4.5, 7, 7},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::secondaryContainer, &M::secondary, 10, TonePolarity::nearer, false};
        },
};

const DynamicColor MaterialDynamicColors::onSecondary{
    .name = "on_secondary",
    .palette = secondaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 20.0 : 100.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::secondary; },
    .contrastCurve = ContrastCurve{4.5, 7, 11, 21},
};

// The starting tones are 50 apart from secondary in both modes, so the pair's distance of 10
// matters only once contrast rules have moved one of them.
const DynamicColor MaterialDynamicColors::secondaryContainer{
    .name = "secondary_container",
    .palette = secondaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 30.0 : 90.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::secondaryContainer, &M::secondary, 10, TonePolarity::nearer, false};
        },
};

const DynamicColor MaterialDynamicColors::onSecondaryContainer{
    .name = "on_secondary_container",
    .palette = secondaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 90.0 : 30.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::secondaryContainer; },
    .contrastCurve = ContrastCurve{3, 4.5, 7, 11},
};

// Only the name, palette and pair differ from primary; a change to the shared tones or targets has
// to be repeated here by hand.
const DynamicColor MaterialDynamicColors::tertiary{
    .name = "tertiary",
    .palette = tertiaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 80.0 : 40.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{3, 4.5, 7, 7},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::tertiaryContainer, &M::tertiary, 10, TonePolarity::nearer, false};
        },
};

const DynamicColor MaterialDynamicColors::onTertiary{
    .name = "on_tertiary",
    .palette = tertiaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 20.0 : 100.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::tertiary; },
    .contrastCurve = ContrastCurve{4.5, 7, 11, 21},
};

// The curve's later values, 3 and 4.5, pull the container away from the surface and towards
// tertiary, and there the pair's distance comes into play.
const DynamicColor MaterialDynamicColors::tertiaryContainer{
    .name = "tertiary_container",
    .palette = tertiaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 30.0 : 90.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::tertiaryContainer, &M::tertiary, 10, TonePolarity::nearer, false};
        },
};

const DynamicColor MaterialDynamicColors::onTertiaryContainer{
    .name = "on_tertiary_container",
    .palette = tertiaryPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 90.0 : 30.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::tertiaryContainer; },
    .contrastCurve = ContrastCurve{3, 4.5, 7, 11},
};

const DynamicColor MaterialDynamicColors::error{
    .name = "error",
    .palette = errorPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 80.0 : 40.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{3, 4.5, 7, 7},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::errorContainer, &M::error, 10, TonePolarity::nearer, false};
        },
};

const DynamicColor MaterialDynamicColors::onError{
    .name = "on_error",
    .palette = errorPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 20.0 : 100.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::error; },
    .contrastCurve = ContrastCurve{4.5, 7, 11, 21},
};

const DynamicColor MaterialDynamicColors::errorContainer{
    .name = "error_container",
    .palette = errorPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 30.0 : 90.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          // Names errorContainer first, as error does; swapping the order in one of them would
          // turn the meaning of nearer around.
          return ToneDeltaPair{&M::errorContainer, &M::error, 10, TonePolarity::nearer, false};
        },
};

const DynamicColor MaterialDynamicColors::onErrorContainer{
    .name = "on_error_container",
    .palette = errorPalette,
    .tone = [](const DynamicScheme& s) { return s.isDark ? 90.0 : 30.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::errorContainer; },
    .contrastCurve = ContrastCurve{3, 4.5, 7, 11},
};

// The fixed roles ignore isDark in their tones, so they start the same in both modes. Their curve
// is still measured against highestSurface, which does depend on the mode, so high contrast levels
// may move them.
const DynamicColor MaterialDynamicColors::primaryFixed{
    .name = "primary_fixed",
    .palette = primaryPalette,
    .tone = [](const DynamicScheme&) { return 90.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          // Polarity is lighter instead of nearer, because 90 is nearer than 80 to a light surface
          // but farther from a dark one. primaryFixed comes first and so is the lighter of the
          // two. The last flag is true, unlike in the accent pairs.
          return ToneDeltaPair{&M::primaryFixed, &M::primaryFixedDim, 10, TonePolarity::lighter, true};
        },
};

// Starts exactly 10 below primaryFixed, so the pair is already satisfied, 90 - 80 = 10, until a
// contrast rule moves one of them.
const DynamicColor MaterialDynamicColors::primaryFixedDim{
    .name = "primary_fixed_dim",
    .palette = primaryPalette,
    .tone = [](const DynamicScheme&) { return 80.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::primaryFixed, &M::primaryFixedDim, 10, TonePolarity::lighter, true};
        },
};

// Text may lie on either fixed tone, so both are given. primaryFixedDim is the harder one for dark
// text: 10 on 80 is about 10:1, 10 on 90 about 13:1.
const DynamicColor MaterialDynamicColors::onPrimaryFixed{
    .name = "on_primary_fixed",
    .palette = primaryPalette,
    .tone = [](const DynamicScheme&) { return 10.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::primaryFixedDim; },
    .secondBackground = [](const DynamicScheme&) -> const DynamicColor& { return M::primaryFixed; },
    .contrastCurve = ContrastCurve{4.5, 7, 11, 21},
};

const DynamicColor MaterialDynamicColors::onPrimaryFixedVariant{
    .name = "on_primary_fixed_variant",
    .palette = primaryPalette,
    .tone = [](const DynamicScheme&) { return 30.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::primaryFixedDim; },
    .secondBackground = [](const DynamicScheme&) -> const DynamicColor& { return M::primaryFixed; },
    .contrastCurve = ContrastCurve{3, 4.5, 7, 11},
};

const DynamicColor MaterialDynamicColors::secondaryFixed{
    .name = "secondary_fixed",
    .palette = secondaryPalette,
    .tone = [](const DynamicScheme&) { return 90.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::secondaryFixed, &M::secondaryFixedDim, 10, TonePolarity::lighter, true};
        },
};

const DynamicColor MaterialDynamicColors::secondaryFixedDim{
    .name = "secondary_fixed_dim",
    .palette = secondaryPalette,
    .tone = [](const DynamicScheme&) { return 80.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::secondaryFixed, &M::secondaryFixedDim, 10, TonePolarity::lighter, true};
        },
};

const DynamicColor MaterialDynamicColors::onSecondaryFixed{
    .name = "on_secondary_fixed",
    .palette = secondaryPalette,
    .tone = [](const DynamicScheme&) { return 10.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::secondaryFixedDim; },
    .secondBackground = [](const DynamicScheme&) -> const DynamicColor& { return M::secondaryFixed; },
    .contrastCurve = ContrastCurve{4.5, 7, 11, 21},
};

// Tone 30 on 80 is about 5.5:1, which meets the second target of 4.5 but not the third of 7, so
// higher contrast levels call for a darker tone.
const DynamicColor MaterialDynamicColors::onSecondaryFixedVariant{
    .name = "on_secondary_fixed_variant",
    .palette = secondaryPalette,
    .tone = [](const DynamicScheme&) { return 30.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::secondaryFixedDim; },
    .secondBackground = [](const DynamicScheme&) -> const DynamicColor& { return M::secondaryFixed; },
    .contrastCurve = ContrastCurve{3, 4.5, 7, 11},
};

const DynamicColor MaterialDynamicColors::tertiaryFixed{
    .name = "tertiary_fixed",
    .palette = tertiaryPalette,
    .tone = [](const DynamicScheme&) { return 90.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::tertiaryFixed, &M::tertiaryFixedDim, 10, TonePolarity::lighter, true};
        },
};

// Carries the same pair as tertiaryFixed, with itself in second place, so it is the darker of the
// two.
const DynamicColor MaterialDynamicColors::tertiaryFixedDim{
    .name = "tertiary_fixed_dim",
    .palette = tertiaryPalette,
    .tone = [](const DynamicScheme&) { return 80.0; },
    .isBackground = true,
    .background = M::highestSurface,
    .contrastCurve = ContrastCurve{1, 1, 3, 4.5},
    .toneDeltaPair =
        [](const DynamicScheme&) {
          return ToneDeltaPair{&M::tertiaryFixed, &M::tertiaryFixedDim, 10, TonePolarity::lighter, true};
        },
};

// The start of about 10:1 on tertiaryFixedDim meets the second target of 7 but not the third of
// 11, so the tone has to move at higher contrast.
const DynamicColor MaterialDynamicColors::onTertiaryFixed{
    .name = "on_tertiary_fixed",
    .palette = tertiaryPalette,
    .tone = [](const DynamicScheme&) { return 10.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::tertiaryFixedDim; },
    .secondBackground = [](const DynamicScheme&) -> const DynamicColor& { return M::tertiaryFixed; },
    .contrastCurve = ContrastCurve{4.5, 7, 11, 21},
};

const DynamicColor MaterialDynamicColors::onTertiaryFixedVariant{
    .name = "on_tertiary_fixed_variant",
    .palette = tertiaryPalette,
    .tone = [](const DynamicScheme&) { return 30.0; },
    .background = [](const DynamicScheme&) -> const DynamicColor& { return M::tertiaryFixedDim; },
    .secondBackground = [](const DynamicScheme&) -> const DynamicColor& { return M::tertiaryFixed; },
    .contrastCurve = ContrastCurve{3, 4.5, 7, 11},
};

}  // namespace vorn::engine::color
