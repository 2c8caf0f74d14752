#include "app/screens/creator/avatars/image_size.h"

#include "app/widgets/thumbnail_pixels.h"
#include "engine/async/worker.h"

namespace vorn {
namespace {

// Read as a fetched thumbnail is: only PNG, JPEG and WebP, each by its own
// decoder, refused beyond the thumbnail limit before the pixels are
// allocated, so a chosen file never reaches the other installed loaders.
std::optional<ImageSize> measureDecoded(const engine::Bytes& bytes) {
  try {
    PixbufPtr pixbuf = decodeThumbnailPixels(bytes.data(), bytes.size(), 0, 0);
    return ImageSize{gdk_pixbuf_get_width(pixbuf.get()), gdk_pixbuf_get_height(pixbuf.get())};
  } catch (const ThumbnailDecodeError&) {
    return std::nullopt;
  }
}

}  // namespace

engine::Task<std::optional<ImageSize>> decodeImageSize(engine::Bytes bytes) {
  auto measure = [bytes = std::move(bytes)] { return measureDecoded(bytes); };
  co_return co_await engine::runInWorker(measure);
}

}  // namespace vorn
