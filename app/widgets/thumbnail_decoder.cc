#include "app/widgets/thumbnail_decoder.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <coroutine>
#include <cstdint>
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

void decodeInWorker(GTask* task, gpointer, gpointer data, GCancellable*) {
  const auto* job = static_cast<const DecodeJob*>(data);
  gsize size = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(job->bytes, &size));
  try {
    PixbufPtr pixbuf = decodeThumbnailPixels(bytes, size, job->width, job->height);
    if (!g_task_return_error_if_cancelled(task)) g_task_return_pointer(task, pixbuf.release(), g_object_unref);
  } catch (const ThumbnailDecodeError& error) {
    g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_INVALID_DATA, "%s", error.what());
  }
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
