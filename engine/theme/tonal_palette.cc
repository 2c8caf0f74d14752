#include "engine/theme/tonal_palette.h"

#include "engine/theme/hct_solver.h"

namespace vorn::engine::color {

uint32_t TonalPalette::tone(double tone) const { return HctSolver::solveToArgb(hue_, chroma_, tone); }

}  // namespace vorn::engine::color
