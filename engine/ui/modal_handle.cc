#include "engine/ui/modal_handle.h"

#include "engine/ui/modal_route.h"

namespace vorn::engine {

void ModalHandle::close() const {
  if (auto route = route_.lock()) route->close();
}

bool ModalHandle::isOpen() const {
  auto route = route_.lock();
  return route && route->isOpen();
}

void ModalHandle::onClosed(std::function<void()> callback) const {
  auto route = route_.lock();
  if (route && route->isOpen()) route->addClosedCallback(std::move(callback));
}

}  // namespace vorn::engine
