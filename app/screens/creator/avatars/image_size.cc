#include "app/screens/creator/avatars/image_size.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include "engine/async/gio_call.h"

namespace vorn {
namespace {

// Owned by the GTask: the worker may still run after the awaiting page has
// gone, so it reads nothing of the coroutine frame.
struct SizeJob {
  engine::Bytes bytes;
};

void freeJob(gpointer data) { delete static_cast<SizeJob*>(data); }
void freeSize(gpointer data) { delete static_cast<ImageSize*>(data); }

void decodeInWorker(GTask* task, gpointer, gpointer data, GCancellable*) {
  const auto* job = static_cast<const SizeJob*>(data);
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool decoded = !job->bytes.empty() && gdk_pixbuf_loader_write(loader, job->bytes.data(), job->bytes.size(), nullptr);
  // Closed whatever happened; a truncated picture fails here.
  decoded = gdk_pixbuf_loader_close(loader, nullptr) && decoded;
  GdkPixbuf* pixbuf = decoded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf != nullptr) {
    g_task_return_pointer(task, new ImageSize{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)},
                          &freeSize);
  } else {
    g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_INVALID_DATA, "not an image");
  }
  g_object_unref(loader);
}

}  // namespace

engine::Task<std::optional<ImageSize>> decodeImageSize(engine::Bytes bytes) {
  auto* job = new SizeJob{std::move(bytes)};
  engine::GioResult done = co_await engine::gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    GTask* task = g_task_new(nullptr, cancel, ready, data);
    g_task_set_task_data(task, job, &freeJob);
    job = nullptr;
    g_task_run_in_thread(task, &decodeInWorker);
    g_object_unref(task);
  });
  delete job;  // only when the task was never made
  auto* size = static_cast<ImageSize*>(g_task_propagate_pointer(G_TASK(done.get()), nullptr));
  if (size == nullptr) co_return std::nullopt;
  const ImageSize result = *size;
  delete size;
  co_return result;
}

}  // namespace vorn
