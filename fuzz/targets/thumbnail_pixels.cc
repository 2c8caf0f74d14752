// The bytes of a network thumbnail, decoded as a thumbnail view decodes
// them: only PNG, JPEG and WebP, refused beyond the size limit, scaled to
// cover the view's box. A decoded picture never exceeds the limit nor the
// box it was asked for (unless the picture is smaller than the box).
#include "app/widgets/thumbnail_pixels.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The box of a discovery card, or none (the picture's own size).
  const bool boxed = size % 2 == 0;
  const int width = boxed ? 300 : 0;
  const int height = boxed ? 225 : 0;
  try {
    vorn::PixbufPtr pixbuf = vorn::decodeThumbnailPixels(data, size, width, height);
    const int shownWidth = gdk_pixbuf_get_width(pixbuf.get());
    const int shownHeight = gdk_pixbuf_get_height(pixbuf.get());
    if (shownWidth > vorn::kMaxThumbnailSide || shownHeight > vorn::kMaxThumbnailSide) __builtin_trap();
    // Covering the box means one side fits it exactly (rounded up).
    if (boxed && shownWidth > width + 1 && shownHeight > height + 1) __builtin_trap();
  } catch (const vorn::ThumbnailDecodeError&) {
  }
  return 0;
}
