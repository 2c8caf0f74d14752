#pragma once

#include "service.h"
#include "stand_in_state.h"

namespace vorn::standin {

// The thumbnail CDN: "/uploader/avatar/{id}/thumbnail.png" serves the
// avatar's current thumbnail (any query, such as a cache-busting
// timestamp, is ignored).
class ThumbnailCdn : public Service {
 public:
  explicit ThumbnailCdn(StandInState& state) : state_(state) {}
  void handle(Exchange& exchange) override;

 private:
  StandInState& state_;
};

}  // namespace vorn::standin
