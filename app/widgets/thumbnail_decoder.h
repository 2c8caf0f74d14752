// Decoding a fetched thumbnail at the size it is shown, off the UI thread.
//
// The picture is kept at the size that just covers a box of `width` ×
// `height` pixels, keeping its proportions (never enlarged): a 1200 × 900
// thumbnail in a 300 × 225 box is kept at 300 × 225, never at full size.
// Only PNG, JPEG and WebP within a size limit are read (see
// thumbnail_pixels.h). The work runs in GLib's worker pool, two decodes at a
// time; the awaiting coroutine resumes on the main loop, and destroying it
// gives up its place in the queue or drops the result of a running decode.
// A running decode keeps its place until the worker has finished it, even
// when its result is dropped: the worker pool never holds more than two.
#pragma once

#include <cairomm/surface.h>
#include <glibmm/bytes.h>

#include "app/widgets/thumbnail_pixels.h"
#include "engine/async/task.h"

namespace vorn {

// Throws ThumbnailDecodeError when the bytes are not an image of ours that
// can be read within the limits.
engine::Task<Cairo::RefPtr<Cairo::ImageSurface>> decodeThumbnail(Glib::RefPtr<const Glib::Bytes> bytes, int width,
                                                                 int height);

// The decodes that hold a place now (waiting ones not counted).
int thumbnailDecodesRunning();

}  // namespace vorn
