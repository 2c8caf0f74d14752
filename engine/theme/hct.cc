/*
 * Every Hct is built from a packed colour and measured back from it, so from() reports the hue,
 * chroma and tone achieved, not those requested.
 */
#include "engine/theme/hct.h"

#include "engine/theme/cam16.h"
#include "engine/theme/color_math.h"
#include "engine/theme/hct_solver.h"

namespace vorn::engine::color {

Hct Hct::fromArgb(uint32_t argb) { return Hct(argb); }

Hct Hct::from(double hue, double chroma, double tone) { return Hct(HctSolver::solveToArgb(hue, chroma, tone)); }

Hct::Hct(uint32_t argb) : argb_(argb) {
  const Cam16 cam = Cam16::fromArgb(argb);
  hue_ = cam.hue;
  chroma_ = cam.chroma;
  tone_ = lstarFromArgb(argb);
}

}  // namespace vorn::engine::color
