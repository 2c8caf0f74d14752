// How a dialog or a bottom sheet is shown over the current page.
#pragma once

namespace vorn::engine {

struct DialogOptions {
  // A click on the scrim outside the dialog closes it.
  bool barrierDismissible = true;
  // The scrim does not darken the page (the dialog brings its own surface).
  bool transparentBarrier = false;
  // Draws the dialog surface (.m3-dialog) around the content; false shows
  // the content as it is, for contents that draw their own card.
  bool framed = true;
  // Width of the surface in pixels; -1 for the content's own width.
  int width = -1;
};

struct BottomSheetOptions {
  bool barrierDismissible = true;
  bool transparentBarrier = false;
  // A click on the sheet itself closes it (short notices such as "Saved").
  bool closeOnTap = false;
  // Height of the sheet in pixels; -1 for the content's own height.
  int height = -1;
};

}  // namespace vorn::engine
