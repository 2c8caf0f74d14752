// The size of a picture the creator chose, found by decoding it whole in a
// worker thread, so a large file never holds up the page. It is read with
// the limits of a fetched thumbnail (see app/widgets/thumbnail_pixels.h):
// a file that is no PNG, JPEG or WebP within them has no size.
#pragma once

#include <optional>

#include "engine/async/task.h"
#include "engine/net/http_request.h"

namespace vorn {

struct ImageSize {
  int width = 0;
  int height = 0;
  bool operator==(const ImageSize&) const = default;
};

// Nothing when the bytes are no picture that can be read within the limits.
engine::Task<std::optional<ImageSize>> decodeImageSize(engine::Bytes bytes);

}  // namespace vorn
