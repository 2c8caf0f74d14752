// The GTK stylesheet that gives our widgets their Material 3 look. The
// scheme's roles become named colours (@m3_primary, @m3_on_surface, …, and
// @m3_hint) in front of a fixed set of rules, so a brightness change only
// swaps the colour definitions. What is laid on a picture keeps colours of
// its own (@vorn_on_picture, …), the same in light and in dark.
//
// Style classes for the UI layer:
//   surfaces   .m3-card .m3-dialog .m3-bottom-sheet .m3-scrim .m3-app-bar;
//              .m3-dialog-card on a card that is a whole frameless dialog,
//              .m3-picture-card on one filled by a picture;
//              .m3-error-sheet on a bottom sheet that states a failure;
//              .m3-transparent-scrim on a scrim that does not dim
//   on a picture  label.m3-on-picture (white), button.m3-picture-badge (a
//              round icon on a dark disc; .m3-ready turns it green)
//   buttons    .m3-filled-button .m3-elevated-button .m3-text-button
//              .m3-fab .m3-icon-button; .m3-error-button on an elevated
//              button colours it as the error container, .m3-link-button
//              on a text button takes away its room around the words;
//              .m3-success-text or .m3-danger-text colour a .m3-fab's icon
//   fields     .m3-text-field (box: label, entry, label.m3-field-error;
//              add .m3-has-error to outline the entry in the error colour);
//              entry.m3-read-only hides the caret
// Every focusable control draws the same keyboard focus ring (solid,
// primary); cards draw theirs inside their edge.
//   rail       .m3-navigation-rail, .m3-rail-item (:checked or .selected
//              shows the indicator pill), .m3-rail-divider (5 px hint strip)
//   text       .m3-title-large .m3-title-medium .m3-body .m3-label
//              .m3-tertiary-text .m3-secondary-text .m3-error-text
//              .m3-warning-text .m3-success-text .m3-danger-text
//              .m3-hint-text (orange, green, red and grey at readable
//              tones, see StatusColors); label.m3-help-mark rings its "?"
// Tooltips, progress bars, spinners, switches, check buttons, scales,
// combo boxes, menus and scrollbars are styled without a class.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/theme/theme.h"

namespace vorn::engine {

class ThemeStylesheet {
 public:
  static std::string generate(const Theme& theme);
  // The pango font description GTK makes of the stylesheet's font at
  // `weight` (100 to 900) and `pixels`: what a widget's text in that style
  // is laid out in, as in "Montserrat,sans-serif Medium 14px".
  static std::string fontDescription(const Theme& theme, int weight, double pixels);

  // "@define-color" name of a role: "onPrimaryContainer" → "m3_on_primary_container".
  static std::string colorName(std::string_view role);
  // "#rrggbb" when opaque, "rgba(r,g,b,a)" otherwise; independent of the locale.
  static std::string cssColor(uint32_t argb);
};

}  // namespace vorn::engine
