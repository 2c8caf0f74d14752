// The Material colour roles: which palette each draws from, its preferred
// tone in light and dark, and the contrast it keeps against its background.
#pragma once

#include "engine/theme/dynamic_color.h"

namespace vorn::engine::color {

// Holds the roles as static members, so one object of each is shared by the whole program, while
// highestSurface() answers for one scheme at a time and returns a reference rather than a copy.
// The members are only declared here, and each needs exactly one definition in a source file. A
// static initialiser in another source file cannot count on a role being built already unless that
// role is constant-initialised.
struct MaterialDynamicColors {
  // The surface against which accents must keep their contrast.
  static const DynamicColor& highestSurface(const DynamicScheme& scheme);

  static const DynamicColor background;
  // In Material an "on" role colours the content drawn on the role it names: text on background
  // takes onBackground.
  static const DynamicColor onBackground;
  static const DynamicColor surface;
  static const DynamicColor surfaceDim;
  static const DynamicColor surfaceBright;
  // The container roles form a ladder of emphasis from lowest to highest.
  static const DynamicColor surfaceContainerLowest;
  static const DynamicColor surfaceContainerLow;
  static const DynamicColor surfaceContainer;
  static const DynamicColor surfaceContainerHigh;
  static const DynamicColor surfaceContainerHighest;
  static const DynamicColor onSurface;
  static const DynamicColor surfaceVariant;
  static const DynamicColor onSurfaceVariant;
  static const DynamicColor inverseSurface;
  static const DynamicColor inverseOnSurface;
  static const DynamicColor outline;
  static const DynamicColor outlineVariant;
  static const DynamicColor shadow;
  static const DynamicColor scrim;
  static const DynamicColor surfaceTint;
  static const DynamicColor primary;
  static const DynamicColor onPrimary;
  static const DynamicColor primaryContainer;
  static const DynamicColor onPrimaryContainer;
  static const DynamicColor inversePrimary;
  static const DynamicColor secondary;
  static const DynamicColor onSecondary;
  static const DynamicColor secondaryContainer;
  static const DynamicColor onSecondaryContainer;
  static const DynamicColor tertiary;
  static const DynamicColor onTertiary;
  static const DynamicColor tertiaryContainer;
  static const DynamicColor onTertiaryContainer;
  static const DynamicColor error;
  static const DynamicColor onError;
  static const DynamicColor errorContainer;
  static const DynamicColor onErrorContainer;
  // Fixed roles keep one tone in light and in dark, unlike the containers above, so their content
  // needs the matching "on" fixed roles.
  static const DynamicColor primaryFixed;
  static const DynamicColor primaryFixedDim;
  static const DynamicColor onPrimaryFixed;
  static const DynamicColor onPrimaryFixedVariant;
  static const DynamicColor secondaryFixed;
  static const DynamicColor secondaryFixedDim;
  static const DynamicColor onSecondaryFixed;
  static const DynamicColor onSecondaryFixedVariant;
  static const DynamicColor tertiaryFixed;
  static const DynamicColor tertiaryFixedDim;
  static const DynamicColor onTertiaryFixed;
  static const DynamicColor onTertiaryFixedVariant;
};

}  // namespace vorn::engine::color
