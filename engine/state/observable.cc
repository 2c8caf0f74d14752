#include "engine/state/observable.h"

#include <utility>

#include "engine/state/observer_list.h"

namespace vorn::engine {

Observable::Observable() : observers_(std::make_shared<detail::ObserverList>()) {}

Observable::~Observable() = default;

Subscription Observable::observe(std::function<void()> callback) {
  std::uint64_t id = observers_->add(std::move(callback));
  return Subscription(observers_, id);
}

void Observable::announce() {
  // Held locally: an observer may destroy this object during the round.
  std::shared_ptr<detail::ObserverList> observers = observers_;
  observers->notify();
}

std::size_t Observable::observerCount() const { return observers_->size(); }

}  // namespace vorn::engine
