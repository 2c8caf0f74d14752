#include "app/screens/creator/avatars/image_size.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "engine/async/worker.h"

namespace vorn {
namespace {

std::optional<ImageSize> measureDecoded(const engine::Bytes& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool decoded = !bytes.empty() && gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  // Closed whatever happened; a truncated picture fails here.
  decoded = gdk_pixbuf_loader_close(loader, nullptr) && decoded;
  GdkPixbuf* pixbuf = decoded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  std::optional<ImageSize> size;
  if (pixbuf != nullptr) size = ImageSize{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
  g_object_unref(loader);
  return size;
}

}  // namespace

engine::Task<std::optional<ImageSize>> decodeImageSize(engine::Bytes bytes) {
  auto measure = [bytes = std::move(bytes)] { return measureDecoded(bytes); };
  co_return co_await engine::runInWorker(measure);
}

}  // namespace vorn
