// The bytes of a WebP thumbnail, read as the thumbnail view reads them: the
// header first, then the still picture or an animation's first frame,
// scaled at decode time. Whatever the header claims, a decoded picture
// never exceeds the limit nor the box it was asked for.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "app/widgets/webp_pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<vorn::WebpHeader> header = vorn::readWebpHeader(data, size);
  if (header && (header->width <= 0 || header->height <= 0)) __builtin_trap();
  const bool boxed = size % 2 == 0;
  const int width = boxed ? 300 : 0;
  const int height = boxed ? 225 : 0;
  try {
    vorn::PixbufPtr pixbuf = vorn::decodeWebpPixels(data, size, width, height);
    if (!header) __builtin_trap();  // decoded without a readable header
    const int shownWidth = gdk_pixbuf_get_width(pixbuf.get());
    const int shownHeight = gdk_pixbuf_get_height(pixbuf.get());
    if (shownWidth > vorn::kMaxThumbnailSide || shownHeight > vorn::kMaxThumbnailSide) __builtin_trap();
    if (shownWidth > header->width || shownHeight > header->height) __builtin_trap();
    if (boxed && shownWidth > width + 1 && shownHeight > height + 1) __builtin_trap();
  } catch (const vorn::ThumbnailDecodeError&) {
  }
  return 0;
}
