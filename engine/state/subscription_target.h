// What a Subscription points at: a list of listeners that can drop one of
// them by id. Shared (weakly) with the subscriptions so either side may go
// first.
#pragma once

#include <cstdint>

namespace vorn::engine::detail {

class SubscriptionTarget {
 public:
  virtual ~SubscriptionTarget() = default;
  virtual void remove(std::uint64_t id) = 0;
  virtual bool contains(std::uint64_t id) const = 0;
};

}  // namespace vorn::engine::detail
