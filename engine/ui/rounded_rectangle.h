// The path of a rectangle with circular corners, for clipping and filling the
// rounded panels and cards drawn with cairo.
#pragma once

#include <cairomm/context.h>

namespace vorn::engine {

// Adds the path of a width × height rectangle at the origin whose corners have
// `radius` (capped at half the shorter side) to `cr`.
void roundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, double radius);

}  // namespace vorn::engine
