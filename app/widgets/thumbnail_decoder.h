// Decoding a fetched thumbnail at the size it is shown, off the UI thread.
//
// GdkPixbuf scales the picture as it finishes decoding, so that what is
// kept just covers a box of `width` × `height` pixels, keeping its
// proportions (never enlarged): a 1200 × 900 thumbnail in a 300 × 225 box
// is kept at 300 × 225, never at full size. (PNG itself has no scaled
// decoding, so the full-size rows exist for the moment of the decode.) The
// work runs in GIO's worker pool, two decodes at a time; the awaiting
// coroutine resumes on the main loop, and destroying it cancels the job (or
// its place in the queue).
#pragma once

#include <cairomm/surface.h>
#include <glibmm/bytes.h>

#include <stdexcept>
#include <string>

#include "engine/async/task.h"

namespace vorn {

class ThumbnailDecodeError : public std::runtime_error {
 public:
  explicit ThumbnailDecodeError(const std::string& message) : std::runtime_error(message) {}
};

// Throws ThumbnailDecodeError when the bytes are not an image GdkPixbuf can
// read.
engine::Task<Cairo::RefPtr<Cairo::ImageSurface>> decodeThumbnail(Glib::RefPtr<const Glib::Bytes> bytes, int width,
                                                                  int height);

}  // namespace vorn
