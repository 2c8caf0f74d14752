/*
 * Turns a seed colour into a full set of ARGB values by walking a table that pairs each field of
 * the result with the colour definition that computes it. The seed, brightness and contrast level
 * first become one scheme object, and each definition in the table is then resolved against that
 * same object. A second table pairs the same fields with their names, so that callers can list or
 * look up colours without knowing the struct. Both tables are constant and hold only pointers and
 * names, so the calls share no changing state.
 */
#include "engine/theme/color_scheme.h"

#include <array>

#include "engine/theme/dynamic_scheme.h"
#include "engine/theme/material_dynamic_colors.h"

namespace vorn::engine {
namespace {

using color::DynamicColor;
using color::MaterialDynamicColors;

// One row of the generation table: where a colour is stored and what computes it. Nothing but the
// row itself ties the two halves together, and since all the fields share one type and all the
// definitions another, the compiler accepts a row that pairs the wrong two.
struct RoleSource {
  // A pointer to a member, not to a value: it names a field of whichever ColorScheme it is applied
  // to, so one constant table serves each scheme that is built.
  uint32_t ColorScheme::*field;
  // Not owned. It holds the address of a static member, so the table neither copies the definition
  // nor reads it before a scheme is generated.
  const DynamicColor* color;
};

// The array's length is deduced from its rows, which is why each one spells out its type: bare
// braces would give the compiler nothing to deduce from. Row order does not affect the result, as
// each row writes a field of its own and reads only the scheme. A field without a row keeps its
// default 0, which as ARGB is fully transparent black, and nothing reports it. A new colour
// therefore needs a field in ColorScheme, a row here and a row in kRoles.
const std::array kRoleSources = {
    RoleSource{&ColorScheme::primary, &MaterialDynamicColors::primary},
    RoleSource{&ColorScheme::onPrimary, &MaterialDynamicColors::onPrimary},
    RoleSource{&ColorScheme::primaryContainer, &MaterialDynamicColors::primaryContainer},
    RoleSource{&ColorScheme::onPrimaryContainer, &MaterialDynamicColors::onPrimaryContainer},
    RoleSource{&ColorScheme::inversePrimary, &MaterialDynamicColors::inversePrimary},
    RoleSource{&ColorScheme::secondary, &MaterialDynamicColors::secondary},
    RoleSource{&ColorScheme::onSecondary, &MaterialDynamicColors::onSecondary},
    RoleSource{&ColorScheme::secondaryContainer, &MaterialDynamicColors::secondaryContainer},
    RoleSource{&ColorScheme::onSecondaryContainer, &MaterialDynamicColors::onSecondaryContainer},
    RoleSource{&ColorScheme::tertiary, &MaterialDynamicColors::tertiary},
    RoleSource{&ColorScheme::onTertiary, &MaterialDynamicColors::onTertiary},
    RoleSource{&ColorScheme::tertiaryContainer, &MaterialDynamicColors::tertiaryContainer},
    RoleSource{&ColorScheme::onTertiaryContainer, &MaterialDynamicColors::onTertiaryContainer},
    RoleSource{&ColorScheme::error, &MaterialDynamicColors::error},
    RoleSource{&ColorScheme::onError, &MaterialDynamicColors::onError},
    RoleSource{&ColorScheme::errorContainer, &MaterialDynamicColors::errorContainer},
    RoleSource{&ColorScheme::onErrorContainer, &MaterialDynamicColors::onErrorContainer},
    RoleSource{&ColorScheme::background, &MaterialDynamicColors::background},
    RoleSource{&ColorScheme::onBackground, &MaterialDynamicColors::onBackground},
    RoleSource{&ColorScheme::surface, &MaterialDynamicColors::surface},
    RoleSource{&ColorScheme::onSurface, &MaterialDynamicColors::onSurface},
    RoleSource{&ColorScheme::surfaceVariant, &MaterialDynamicColors::surfaceVariant},
    RoleSource{&ColorScheme::onSurfaceVariant, &MaterialDynamicColors::onSurfaceVariant},
    RoleSource{&ColorScheme::surfaceDim, &MaterialDynamicColors::surfaceDim},
    RoleSource{&ColorScheme::surfaceBright, &MaterialDynamicColors::surfaceBright},
    RoleSource{&ColorScheme::surfaceContainerLowest, &MaterialDynamicColors::surfaceContainerLowest},
    RoleSource{&ColorScheme::surfaceContainerLow, &MaterialDynamicColors::surfaceContainerLow},
    RoleSource{&ColorScheme::surfaceContainer, &MaterialDynamicColors::surfaceContainer},
    RoleSource{&ColorScheme::surfaceContainerHigh, &MaterialDynamicColors::surfaceContainerHigh},
    RoleSource{&ColorScheme::surfaceContainerHighest, &MaterialDynamicColors::surfaceContainerHighest},
    RoleSource{&ColorScheme::inverseSurface, &MaterialDynamicColors::inverseSurface},
    RoleSource{&ColorScheme::inverseOnSurface, &MaterialDynamicColors::inverseOnSurface},
    RoleSource{&ColorScheme::outline, &MaterialDynamicColors::outline},
    RoleSource{&ColorScheme::outlineVariant, &MaterialDynamicColors::outlineVariant},
    RoleSource{&ColorScheme::shadow, &MaterialDynamicColors::shadow},
    RoleSource{&ColorScheme::scrim, &MaterialDynamicColors::scrim},
    RoleSource{&ColorScheme::surfaceTint, &MaterialDynamicColors::surfaceTint},
    RoleSource{&ColorScheme::primaryFixed, &MaterialDynamicColors::primaryFixed},
    RoleSource{&ColorScheme::primaryFixedDim, &MaterialDynamicColors::primaryFixedDim},
    RoleSource{&ColorScheme::onPrimaryFixed, &MaterialDynamicColors::onPrimaryFixed},
    RoleSource{&ColorScheme::onPrimaryFixedVariant, &MaterialDynamicColors::onPrimaryFixedVariant},
    RoleSource{&ColorScheme::secondaryFixed, &MaterialDynamicColors::secondaryFixed},
    RoleSource{&ColorScheme::secondaryFixedDim, &MaterialDynamicColors::secondaryFixedDim},
    RoleSource{&ColorScheme::onSecondaryFixed, &MaterialDynamicColors::onSecondaryFixed},
    RoleSource{&ColorScheme::onSecondaryFixedVariant, &MaterialDynamicColors::onSecondaryFixedVariant},
    RoleSource{&ColorScheme::tertiaryFixed, &MaterialDynamicColors::tertiaryFixed},
    RoleSource{&ColorScheme::tertiaryFixedDim, &MaterialDynamicColors::tertiaryFixedDim},
    RoleSource{&ColorScheme::onTertiaryFixed, &MaterialDynamicColors::onTertiaryFixed},
    RoleSource{&ColorScheme::onTertiaryFixedVariant, &MaterialDynamicColors::onTertiaryFixedVariant},
};

// Kept in the order of the fields, which roles() promises its callers. The names are string
// literals, so the views stay valid for the whole run. Each name has to be kept equal to its field
// by hand, since renaming a field changes the pointer beside it but not the text.
const std::array kRoles = {
    ColorScheme::Role{"primary", &ColorScheme::primary},
    ColorScheme::Role{"onPrimary", &ColorScheme::onPrimary},
    ColorScheme::Role{"primaryContainer", &ColorScheme::primaryContainer},
    ColorScheme::Role{"onPrimaryContainer", &ColorScheme::onPrimaryContainer},
    ColorScheme::Role{"inversePrimary", &ColorScheme::inversePrimary},
    ColorScheme::Role{"secondary", &ColorScheme::secondary},
    ColorScheme::Role{"onSecondary", &ColorScheme::onSecondary},
    ColorScheme::Role{"secondaryContainer", &ColorScheme::secondaryContainer},
    ColorScheme::Role{"onSecondaryContainer", &ColorScheme::onSecondaryContainer},
    ColorScheme::Role{"tertiary", &ColorScheme::tertiary},
    ColorScheme::Role{"onTertiary", &ColorScheme::onTertiary},
    ColorScheme::Role{"tertiaryContainer", &ColorScheme::tertiaryContainer},
    ColorScheme::Role{"onTertiaryContainer", &ColorScheme::onTertiaryContainer},
    ColorScheme::Role{"error", &ColorScheme::error},
    ColorScheme::Role{"onError", &ColorScheme::onError},
    ColorScheme::Role{"errorContainer", &ColorScheme::errorContainer},
    ColorScheme::Role{"onErrorContainer", &ColorScheme::onErrorContainer},
    ColorScheme::Role{"background", &ColorScheme::background},
    ColorScheme::Role{"onBackground", &ColorScheme::onBackground},
    ColorScheme::Role{"surface", &ColorScheme::surface},
    ColorScheme::Role{"onSurface", &ColorScheme::onSurface},
    ColorScheme::Role{"surfaceVariant", &ColorScheme::surfaceVariant},
    ColorScheme::Role{"onSurfaceVariant", &ColorScheme::onSurfaceVariant},
    ColorScheme::Role{"surfaceDim", &ColorScheme::surfaceDim},
    ColorScheme::Role{"surfaceBright", &ColorScheme::surfaceBright},
    ColorScheme::Role{"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest},
    ColorScheme::Role{"surfaceContainerLow", &ColorScheme::surfaceContainerLow},
    ColorScheme::Role{"surfaceContainer", &ColorScheme::surfaceContainer},
    ColorScheme::Role{"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh},
    ColorScheme::Role{"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest},
    ColorScheme::Role{"inverseSurface", &ColorScheme::inverseSurface},
    ColorScheme::Role{"inverseOnSurface", &ColorScheme::inverseOnSurface},
    ColorScheme::Role{"outline", &ColorScheme::outline},
    ColorScheme::Role{"outlineVariant", &ColorScheme::outlineVariant},
    ColorScheme::Role{"shadow", &ColorScheme::shadow},
    ColorScheme::Role{"scrim", &ColorScheme::scrim},
    ColorScheme::Role{"surfaceTint", &ColorScheme::surfaceTint},
    ColorScheme::Role{"primaryFixed", &ColorScheme::primaryFixed},
    ColorScheme::Role{"primaryFixedDim", &ColorScheme::primaryFixedDim},
    ColorScheme::Role{"onPrimaryFixed", &ColorScheme::onPrimaryFixed},
    ColorScheme::Role{"onPrimaryFixedVariant", &ColorScheme::onPrimaryFixedVariant},
    ColorScheme::Role{"secondaryFixed", &ColorScheme::secondaryFixed},
    ColorScheme::Role{"secondaryFixedDim", &ColorScheme::secondaryFixedDim},
    ColorScheme::Role{"onSecondaryFixed", &ColorScheme::onSecondaryFixed},
    ColorScheme::Role{"onSecondaryFixedVariant", &ColorScheme::onSecondaryFixedVariant},
    ColorScheme::Role{"tertiaryFixed", &ColorScheme::tertiaryFixed},
    ColorScheme::Role{"tertiaryFixedDim", &ColorScheme::tertiaryFixedDim},
    ColorScheme::Role{"onTertiaryFixed", &ColorScheme::onTertiaryFixed},
    ColorScheme::Role{"onTertiaryFixedVariant", &ColorScheme::onTertiaryFixedVariant},
};

}  // namespace

// Builds the scheme once and resolves each table row against it, so all the colours come from the
// same palettes, brightness and contrast level. Equal arguments are meant to give equal results,
// which the struct's defaulted comparison can check field by field.
ColorScheme ColorScheme::tonalSpot(uint32_t seedArgb, bool dark, double contrastLevel) {
  const auto scheme = color::DynamicScheme::tonalSpot(seedArgb, dark, contrastLevel);
  ColorScheme colors;
  // The first row, for example, resolves MaterialDynamicColors::primary against the scheme and
  // stores the value in colors.primary. Rows do not read colours written by earlier ones: a
  // definition that depends on another works its tone out from the scheme again.
  for (const RoleSource& role : kRoleSources) {
    colors.*role.field = role.color->getArgb(scheme);
  }
  return colors;
}

// The span views the static table without copying it, so it stays valid after the call and callers
// must not try to free it. To read a colour, apply the row's field pointer to a scheme, as
// tonalSpot does when writing.
std::span<const ColorScheme::Role> ColorScheme::roles() { return kRoles; }

}  // namespace vorn::engine
