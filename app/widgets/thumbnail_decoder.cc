#include "app/widgets/thumbnail_decoder.h"

#include <gdk/gdk.h>
#include <glib.h>

#include <coroutine>
#include <cstdint>
#include <exception>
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

// The count of places taken among the running decodes, and the frames
// waiting for one. Both live on the main thread only.
int& running() {
  static int count = 0;
  return count;
}

class DecodeTurn;
std::list<DecodeTurn*>& waiting() {
  static std::list<DecodeTurn*> queue;
  return queue;
}

void giveBack();

// A place among the running decodes, held from the moment it is granted
// until the decode in the worker has ended: it travels into the worker's
// function and back out with its result, which is always destroyed on the
// main thread (see worker.h), also when the awaiting frame is gone.
class DecodePlace {
 public:
  DecodePlace() = default;
  explicit DecodePlace(bool held) : held_(held) {}
  DecodePlace(DecodePlace&& other) noexcept : held_(std::exchange(other.held_, false)) {}
  DecodePlace& operator=(DecodePlace&& other) noexcept {
    std::swap(held_, other.held_);
    return *this;
  }
  ~DecodePlace() {
    if (held_) giveBack();
  }

 private:
  bool held_ = false;
};

// Awaited before decoding: resumes once a place is free and hands it over
// with take(). A frame destroyed while it waits leaves the queue.
class DecodeTurn {
 public:
  DecodeTurn() = default;
  DecodeTurn(const DecodeTurn&) = delete;
  DecodeTurn& operator=(const DecodeTurn&) = delete;
  ~DecodeTurn() {
    if (queued_) waiting().remove(this);
    if (resume_ != 0) g_source_remove(resume_);
  }

  bool await_ready() {
    if (running() >= kConcurrentDecodes) return false;
    ++running();
    place_ = DecodePlace(true);
    return true;
  }
  void await_suspend(std::coroutine_handle<> waiter) {
    waiter_ = waiter;
    queued_ = true;
    waiting().push_back(this);
  }
  void await_resume() {}

  DecodePlace take() { return std::move(place_); }

  // Called with a place already counted as taken for this turn.
  void grant() {
    queued_ = false;
    place_ = DecodePlace(true);
    resume_ = g_idle_add(&DecodeTurn::resumeLater, this);
  }

 private:
  static gboolean resumeLater(gpointer data) {
    auto* turn = static_cast<DecodeTurn*>(data);
    turn->resume_ = 0;
    turn->waiter_.resume();
    return G_SOURCE_REMOVE;
  }

  std::coroutine_handle<> waiter_;
  bool queued_ = false;
  DecodePlace place_;  // released with the turn if never taken
  guint resume_ = 0;
};

// Waiters are resumed in turn from the main loop, never from inside the
// frame that gives its place back.
void giveBack() {
  --running();
  if (waiting().empty()) return;
  DecodeTurn* next = waiting().front();
  waiting().pop_front();
  ++running();
  next->grant();
}

// What the worker hands back: the picture or the failure, and the place,
// which is given back when this is destroyed on the main thread.
struct Decoded {
  DecodePlace place;
  PixbufPtr pixbuf;
  std::exception_ptr error;
};

}  // namespace

int thumbnailDecodesRunning() { return running(); }

engine::Task<Cairo::RefPtr<Cairo::ImageSurface>> decodeThumbnail(Glib::RefPtr<const Glib::Bytes> bytes, int width,
                                                                 int height) {
  if (!bytes || bytes->get_size() == 0) throw ThumbnailDecodeError("no image data");
  DecodeTurn turn;
  co_await turn;
  // The worker owns its reference to the bytes and the place: it may
  // outlive this frame, and the place is free only once it has ended.
  auto decode = [raw = BytesRef(g_bytes_ref(const_cast<GBytes*>(bytes->gobj()))), place = turn.take(), width,
                 height]() mutable {
    Decoded decoded{std::move(place), nullptr, nullptr};
    try {
      gsize size = 0;
      const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(raw.get(), &size));
      decoded.pixbuf = decodeThumbnailPixels(data, size, width, height);
    } catch (...) {
      decoded.error = std::current_exception();
    }
    return decoded;
  };
  Decoded decoded = co_await engine::runInWorker(decode);
  if (decoded.error) std::rethrow_exception(decoded.error);
  PixbufPtr pixbuf = std::move(decoded.pixbuf);
  // Cairo's premultiplied pixels, ready to paint at every draw.
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf.get(), 1, nullptr);
  co_return Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(surface, true));
}

}  // namespace vorn
