#include "app/widgets/thumbnail_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>
#include <gio/gio.h>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <list>

#include "engine/async/gio_call.h"

namespace vorn {
namespace {

// What the worker needs; owned by the GTask, so it lives as long as the job
// even when the awaiting coroutine has gone.
struct DecodeJob {
  GBytes* bytes;
  int width;
  int height;
};

void freeJob(gpointer data) {
  auto* job = static_cast<DecodeJob*>(data);
  g_bytes_unref(job->bytes);
  delete job;
}

// Chooses the decoded size as soon as the image's own size is known.
void onSizePrepared(GdkPixbufLoader* loader, int sourceWidth, int sourceHeight, gpointer data) {
  const auto* job = static_cast<const DecodeJob*>(data);
  if (sourceWidth <= 0 || sourceHeight <= 0 || job->width <= 0 || job->height <= 0) return;
  const double scale = std::max(static_cast<double>(job->width) / sourceWidth,
                                static_cast<double>(job->height) / sourceHeight);
  if (scale >= 1) return;
  const int width = std::max(1, static_cast<int>(std::ceil(sourceWidth * scale - 1e-6)));
  const int height = std::max(1, static_cast<int>(std::ceil(sourceHeight * scale - 1e-6)));
  gdk_pixbuf_loader_set_size(loader, width, height);
}

void decodeInWorker(GTask* task, gpointer, gpointer data, GCancellable* cancellable) {
  auto* job = static_cast<DecodeJob*>(data);
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), job);
  gsize size = 0;
  const auto* bytes = static_cast<const guchar*>(g_bytes_get_data(job->bytes, &size));
  GError* error = nullptr;
  bool decoded = size > 0 && gdk_pixbuf_loader_write(loader, bytes, size, &error);
  // The loader must be closed whatever happened; only a clean write's
  // close error matters.
  decoded = gdk_pixbuf_loader_close(loader, decoded ? &error : nullptr) && decoded;
  GdkPixbuf* pixbuf = decoded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (g_task_return_error_if_cancelled(task)) {
    // Nothing more to do: the result would reach nobody.
  } else if (pixbuf != nullptr) {
    g_task_return_pointer(task, g_object_ref(pixbuf), g_object_unref);
  } else {
    g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_INVALID_DATA, "%s",
                            error != nullptr ? error->message : "not an image");
  }
  if (error != nullptr) g_error_free(error);
  g_object_unref(loader);
}

// At most this many decodes run at once. A thumbnail is decoded at full
// size before it is scaled (PNG has no scaled decoding), so each one holds
// a few megabytes for a moment; a long list scrolled quickly would
// otherwise start dozens together, for no gain on a machine with few cores.
constexpr int kConcurrentDecodes = 2;

// A place among the running decodes, awaited before decoding and given
// back when the awaiting frame ends (finished or destroyed). Waiters are
// resumed in turn from the main loop, never from inside the frame that
// gives its place back.
class DecodeTurn {
 public:
  DecodeTurn() = default;
  DecodeTurn(const DecodeTurn&) = delete;
  DecodeTurn& operator=(const DecodeTurn&) = delete;
  ~DecodeTurn() {
    if (queued_) waiting().remove(this);
    if (resume_ != 0) g_source_remove(resume_);
    if (holds_) giveBack();
  }

  bool await_ready() {
    if (running() >= kConcurrentDecodes) return false;
    ++running();
    holds_ = true;
    return true;
  }
  void await_suspend(std::coroutine_handle<> waiter) {
    waiter_ = waiter;
    queued_ = true;
    waiting().push_back(this);
  }
  void await_resume() {}

 private:
  static int& running() {
    static int count = 0;
    return count;
  }
  static std::list<DecodeTurn*>& waiting() {
    static std::list<DecodeTurn*> queue;
    return queue;
  }
  static void giveBack() {
    --running();
    if (waiting().empty()) return;
    DecodeTurn* next = waiting().front();
    waiting().pop_front();
    next->queued_ = false;
    next->holds_ = true;
    ++running();
    next->resume_ = g_idle_add(&DecodeTurn::resumeLater, next);
  }
  static gboolean resumeLater(gpointer data) {
    auto* turn = static_cast<DecodeTurn*>(data);
    turn->resume_ = 0;
    turn->waiter_.resume();
    return G_SOURCE_REMOVE;
  }

  std::coroutine_handle<> waiter_;
  bool queued_ = false;
  bool holds_ = false;
  guint resume_ = 0;
};

}  // namespace

engine::Task<Cairo::RefPtr<Cairo::ImageSurface>> decodeThumbnail(Glib::RefPtr<const Glib::Bytes> bytes, int width,
                                                                  int height) {
  if (!bytes || bytes->get_size() == 0) throw ThumbnailDecodeError("no image data");
  DecodeTurn turn;
  co_await turn;
  GBytes* raw = g_bytes_ref(const_cast<GBytes*>(bytes->gobj()));
  engine::GioResult done = co_await engine::gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    GTask* task = g_task_new(nullptr, cancel, ready, data);
    g_task_set_task_data(task, new DecodeJob{raw, width, height}, &freeJob);
    raw = nullptr;
    g_task_run_in_thread(task, &decodeInWorker);
    g_object_unref(task);
  });
  if (raw != nullptr) g_bytes_unref(raw);
  GError* error = nullptr;
  auto* pixbuf = static_cast<GdkPixbuf*>(g_task_propagate_pointer(G_TASK(done.get()), &error));
  if (pixbuf == nullptr) {
    const std::string message = error != nullptr ? error->message : "not an image";
    if (error != nullptr) g_error_free(error);
    throw ThumbnailDecodeError(message);
  }
  // Cairo's premultiplied pixels, ready to paint at every draw.
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf, 1, nullptr);
  g_object_unref(pixbuf);
  co_return Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(surface, true));
}

}  // namespace vorn
