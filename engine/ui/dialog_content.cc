#include "engine/ui/dialog_content.h"

#include "engine/ui/modal_route.h"

namespace vorn::engine {

void DialogContent::close() {
  if (auto route = route_.lock()) route->close();
}

bool DialogContent::isOpen() const {
  auto route = route_.lock();
  return route && route->isOpen();
}

}  // namespace vorn::engine
