#include "app/widgets/thumbnail_decoder.h"

#include <gdk/gdk.h>
#include <glib.h>

#include <coroutine>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>

#include "engine/async/worker.h"

namespace vorn {
namespace {

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesRef = std::unique_ptr<GBytes, BytesUnref>;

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
  // The worker owns its reference to the bytes: it may outlive this frame.
  auto decode = [raw = BytesRef(g_bytes_ref(const_cast<GBytes*>(bytes->gobj()))), width, height] {
    gsize size = 0;
    const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(raw.get(), &size));
    return decodeThumbnailPixels(data, size, width, height);
  };
  PixbufPtr pixbuf = co_await engine::runInWorker(decode);
  // Cairo's premultiplied pixels, ready to paint at every draw.
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf.get(), 1, nullptr);
  co_return Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(surface, true));
}

}  // namespace vorn
