#include "app/widgets/thumbnail_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/widgets/webp_pixels.h"

namespace vorn {
namespace {

// Bytes are handed to the loader in pieces of this size, so that a refusal
// at the image's header stops it before the rest is even looked at.
constexpr std::size_t kWriteBytes = 16 * 1024;

const char* loaderTypeOf(ThumbnailFormat format) { return format == ThumbnailFormat::png ? "png" : "jpeg"; }

struct Request {
  int width;
  int height;
  bool refused = false;
  int rowsReached = 0;  // the lowest row the loader has filled so far
};

// The loader asks, with the image's declared size, which size to decode at.
// A size of 0 × 0 makes the PNG and JPEG loaders stop with an error before
// they allocate the pixels; the flag stops the feeding for any other.
void onSizePrepared(GdkPixbufLoader* loader, int sourceWidth, int sourceHeight, gpointer data) {
  auto* request = static_cast<Request*>(data);
  if (sourceWidth <= 0 || sourceHeight <= 0 || sourceWidth > kMaxThumbnailSide || sourceHeight > kMaxThumbnailSide) {
    request->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
    return;
  }
  const PictureSize shown = coveringSize(sourceWidth, sourceHeight, request->width, request->height);
  if (shown.width != sourceWidth || shown.height != sourceHeight) {
    gdk_pixbuf_loader_set_size(loader, shown.width, shown.height);
  }
}

// Loaders hand out a pixbuf as soon as they know the size and fill it row
// by row; bytes cut short leave the bottom unfilled without an error. The
// rows are reported only when the loader decodes at the size asked for, so
// a PNG must also end with its closing chunk.
bool endsLikeAPng(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  return size >= sizeof kEnd && std::memcmp(data + size - sizeof kEnd, kEnd, sizeof kEnd) == 0;
}

void onAreaUpdated(GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
  auto* request = static_cast<Request*>(data);
  request->rowsReached = std::max(request->rowsReached, y + height);
}

}  // namespace

PictureSize coveringSize(int sourceWidth, int sourceHeight, int width, int height) {
  if (width <= 0 || height <= 0) return {sourceWidth, sourceHeight};
  const double scale = std::max(static_cast<double>(width) / sourceWidth, static_cast<double>(height) / sourceHeight);
  if (scale >= 1) return {sourceWidth, sourceHeight};
  return {std::max(1, static_cast<int>(std::ceil(sourceWidth * scale - 1e-6))),
          std::max(1, static_cast<int>(std::ceil(sourceHeight * scale - 1e-6)))};
}

std::optional<ThumbnailFormat> sniffThumbnailFormat(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0) return ThumbnailFormat::png;
  if (size >= sizeof kJpeg && std::memcmp(data, kJpeg, sizeof kJpeg) == 0) return ThumbnailFormat::jpeg;
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
    return ThumbnailFormat::webp;
  }
  return std::nullopt;
}

PixbufPtr decodeThumbnailPixels(const std::uint8_t* data, std::size_t size, int width, int height) {
  const std::optional<ThumbnailFormat> format = sniffThumbnailFormat(data, size);
  if (!format) throw ThumbnailDecodeError("not a PNG, JPEG or WebP image");
  // WebP never goes to a gdk-pixbuf loader: the desktop's may ignore every
  // limit (see webp_pixels.h).
  if (*format == ThumbnailFormat::webp) return decodeWebpPixels(data, size, width, height);
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(loaderTypeOf(*format), &error);
  if (loader == nullptr) {
    const std::string reason = error != nullptr ? error->message : "no loader";
    g_clear_error(&error);
    throw ThumbnailDecodeError("cannot read this image type: " + reason);
  }
  Request request{width, height};
  g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &request);
  g_signal_connect(loader, "area-updated", G_CALLBACK(onAreaUpdated), &request);
  bool written = true;
  for (std::size_t offset = 0; written && offset < size && !request.refused; offset += kWriteBytes) {
    written = gdk_pixbuf_loader_write(loader, data + offset, std::min(kWriteBytes, size - offset), &error);
  }
  // The loader must be closed whatever happened; only a clean write's
  // close error matters.
  const bool closed = gdk_pixbuf_loader_close(loader, written && !request.refused ? &error : nullptr);
  GdkPixbuf* pixbuf = written && closed && !request.refused ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  PixbufPtr result(pixbuf != nullptr ? GDK_PIXBUF(g_object_ref(pixbuf)) : nullptr);
  g_object_unref(loader);
  if (request.refused) {
    g_clear_error(&error);
    throw ThumbnailDecodeError("the image declares a size beyond " + std::to_string(kMaxThumbnailSide) + " pixels");
  }
  const bool cutShort = (*format == ThumbnailFormat::png && !endsLikeAPng(data, size)) ||
                        request.rowsReached < (result ? gdk_pixbuf_get_height(result.get()) : 0);
  if (result && cutShort) {
    g_clear_error(&error);
    throw ThumbnailDecodeError("the image is cut short");
  }
  if (!result) {
    const std::string reason = error != nullptr ? error->message : "not an image";
    g_clear_error(&error);
    throw ThumbnailDecodeError(reason);
  }
  return result;
}

}  // namespace vorn
