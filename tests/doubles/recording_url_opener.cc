#include "doubles/recording_url_opener.h"

#include <utility>

namespace vorn::engine {

Task<bool> RecordingUrlOpener::open(std::string url) {
  opened_.push_back(std::move(url));
  co_return result_;
}

}  // namespace vorn::engine
