// WebP thumbnails, decoded by libwebp itself and never through a
// gdk-pixbuf loader: a desktop's WebP loader allocates whatever size an
// image declares and decodes every frame of an animation into a picture of
// the whole canvas, so a few kilobytes could ask for gigabytes.
//
// Here the header is read first and a canvas beyond the thumbnail limit is
// refused before anything is allocated for pixels. A still image is decoded
// scaled to the size it is shown at; of an animation only the first frame
// is decoded (scaled the same way) and laid on its canvas. The result does
// not depend on which gdk-pixbuf loaders the desktop has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/widgets/thumbnail_pixels.h"

namespace vorn {

struct WebpHeader {
  int width = 0;  // the canvas
  int height = 0;
  bool animated = false;
  bool operator==(const WebpHeader&) const = default;
};

// What the file's headers declare, or nothing when they cannot be read
// (not WebP, cut short before the size, malformed). Reads no pixels.
std::optional<WebpHeader> readWebpHeader(const std::uint8_t* data, std::size_t size);

// The picture scaled down to just cover `width` × `height` (its own size
// with a width or height of 0), as decodeThumbnailPixels promises. Throws
// ThumbnailDecodeError for a size beyond the limit or a broken image.
PixbufPtr decodeWebpPixels(const std::uint8_t* data, std::size_t size, int width, int height);

}  // namespace vorn
