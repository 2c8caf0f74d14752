// WCAG contrast ratios between tones (L*), and the tones that reach a
// given ratio against another tone.
#pragma once

namespace vorn::engine::color {

class Contrast {
 public:
  static double ratioOfTones(double toneA, double toneB);
  static double ratioOfYs(double y1, double y2);
  // A lighter (darker) tone with at least `ratio` against `tone`, or -1 when
  // none exists.
  static double lighter(double tone, double ratio);
  static double darker(double tone, double ratio);
  // As above, but 100 (0) when the ratio cannot be reached.
  static double lighterUnsafe(double tone, double ratio);
  static double darkerUnsafe(double tone, double ratio);
};

}  // namespace vorn::engine::color
