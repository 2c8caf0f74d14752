#pragma once

#include <cairomm/context.h>

#include <cstdint>

#include "engine/theme/color_math.h"

namespace vorn::engine {

// Paints with a theme colour, given as 0xAARRGGBB.
inline void setSourceArgb(const Cairo::RefPtr<Cairo::Context>& cr, uint32_t argb) {
  cr->set_source_rgba(color::redOf(argb) / 255.0, color::greenOf(argb) / 255.0, color::blueOf(argb) / 255.0,
                      color::alphaOf(argb) / 255.0);
}

}  // namespace vorn::engine
