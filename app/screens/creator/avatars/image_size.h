// The size of a picture the creator chose, found by decoding it whole in a
// worker thread, so a large file never holds up the page. A file that
// does not decode as an image has no size.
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

// Nothing when the bytes are not an image GdkPixbuf can read.
engine::Task<std::optional<ImageSize>> decodeImageSize(engine::Bytes bytes);

}  // namespace vorn
