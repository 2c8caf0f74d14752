// Decoding the bytes of a network image into pixels, with the limits that
// keep a hostile or broken image from taking the app's memory:
// - only PNG, JPEG and WebP are read, chosen by the file's magic bytes
//   (never by a name or a server's content type): PNG and JPEG by their own
//   gdk-pixbuf loaders, WebP by libwebp (see webp_pixels.h), so network
//   bytes never reach the other installed loaders (SVG, TIFF, ANI, WebP…);
// - the size the image declares is read first, and an image wider or taller
//   than kMaxThumbnailSide pixels is refused before anything is allocated
//   for its pixels (a 1 MB PNG may declare 20000 × 20000, 1.6 GB decoded);
// - the picture is decoded at the size that just covers the box it is shown
//   in (JPEG decodes at that scale directly; PNG scales its rows).
// Synchronous and thread-safe: it runs in a worker (see thumbnail_decoder.h)
// and in the fuzz target as it is.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace vorn {

class ThumbnailDecodeError : public std::runtime_error {
 public:
  explicit ThumbnailDecodeError(const std::string& message) : std::runtime_error(message) {}
};

// Thumbnails are 1200 × 900; a side beyond 4096 is no thumbnail of ours,
// and 4096 × 4096 is the most one decode holds (64 MiB) for a moment.
inline constexpr int kMaxThumbnailSide = 4096;

enum class ThumbnailFormat { png, jpeg, webp };

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The size at which a picture of `sourceWidth` × `sourceHeight` just covers
// a box of `width` × `height`: scaled down, never up, proportions kept (each
// side rounded up); its own size when the box has a side of 0.
PictureSize coveringSize(int sourceWidth, int sourceHeight, int width, int height);

// The format named by the first bytes, or nothing for any other content.
std::optional<ThumbnailFormat> sniffThumbnailFormat(const std::uint8_t* data, std::size_t size);

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// The picture, scaled down (never up, proportions kept) so that it just
// covers `width` × `height`; with a width or height of 0, at its own size.
// Throws ThumbnailDecodeError for bytes of another format, a declared size
// beyond the limit, or a broken image.
PixbufPtr decodeThumbnailPixels(const std::uint8_t* data, std::size_t size, int width, int height);

}  // namespace vorn
