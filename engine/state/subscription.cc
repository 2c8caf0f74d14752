#include "engine/state/subscription.h"

#include <utility>

#include "engine/state/observer_list.h"

namespace vorn::engine {

Subscription::Subscription(std::weak_ptr<detail::ObserverList> list, std::uint64_t id)
    : list_(std::move(list)), id_(id) {}

Subscription::Subscription(Subscription&& other) noexcept
    : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    list_ = std::move(other.list_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

Subscription::~Subscription() { reset(); }

void Subscription::reset() {
  if (auto list = list_.lock()) list->remove(id_);
  list_.reset();
  id_ = 0;
}

bool Subscription::active() const {
  auto list = list_.lock();
  return list && list->contains(id_);
}

}  // namespace vorn::engine
