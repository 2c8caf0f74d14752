#include "engine/state/subscription.h"

#include <utility>

#include "engine/state/subscription_target.h"

namespace vorn::engine {

Subscription::Subscription(std::weak_ptr<detail::SubscriptionTarget> target, std::uint64_t id)
    : target_(std::move(target)), id_(id) {}

Subscription::Subscription(Subscription&& other) noexcept
    : target_(std::move(other.target_)), id_(std::exchange(other.id_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    target_ = std::move(other.target_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

Subscription::~Subscription() { reset(); }

void Subscription::reset() {
  if (auto target = target_.lock()) target->remove(id_);
  target_.reset();
  id_ = 0;
}

bool Subscription::active() const {
  auto target = target_.lock();
  return target && target->contains(id_);
}

}  // namespace vorn::engine
