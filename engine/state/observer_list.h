// The observers of one Observable, shared with its Subscriptions so that
// either side may go first. Internal to Observable and Subscription.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/state/subscription_target.h"

namespace vorn::engine::detail {

class ObserverList final : public SubscriptionTarget {
 public:
  using Callback = std::function<void()>;

  std::uint64_t add(Callback callback);
  void remove(std::uint64_t id) override;
  bool contains(std::uint64_t id) const override { return callbacks_.count(id) != 0; }
  std::size_t size() const { return callbacks_.size(); }
  // Calls every observer registered when the call starts, in the order they
  // subscribed, skipping those that unsubscribed meanwhile.
  void notify();

 private:
  // Each callback is shared so that one unsubscribing itself while it runs
  // does not destroy the function being executed.
  std::map<std::uint64_t, std::shared_ptr<Callback>> callbacks_;
  std::uint64_t nextId_ = 1;
};

}  // namespace vorn::engine::detail
