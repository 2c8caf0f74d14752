/*
 * Builds the outline from four quarter arcs, clockwise from the top right; cairo joins them with
 * the straight sides.
 */
#include "engine/ui/rounded_rectangle.h"

#include <algorithm>
#include <cmath>

namespace vorn::engine {

void roundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, double radius) {
  // A 100 × 20 box with radius 16 gets r = 10; a negative radius gives square corners.
  const double r = std::max(0.0, std::min({radius, width / 2, height / 2}));
  cr->begin_new_sub_path();
  cr->arc(width - r, r, r, -M_PI / 2, 0);
  cr->arc(width - r, height - r, r, 0, M_PI / 2);
  cr->arc(r, height - r, r, M_PI / 2, M_PI);
  cr->arc(r, r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

}  // namespace vorn::engine
