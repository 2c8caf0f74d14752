// Subscription: the handle of one observer of an Observable (or one listener
// of another source of events, such as the deep-link source).
//
// Keep it as a member of whatever reacts to the announcements (usually a page
// state); when it is destroyed or reset the observer is no longer called,
// even in the middle of an announcement. It may outlive the Observable.
#pragma once

#include <cstdint>
#include <memory>

namespace vorn::engine {

namespace detail {
class SubscriptionTarget;
}

class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription();

  // Stops the notifications now.
  void reset();
  // True while the observer is registered with a living source.
  bool active() const;

  // Made by the source that registered the observer under `id`.
  Subscription(std::weak_ptr<detail::SubscriptionTarget> target, std::uint64_t id);

 private:
  std::weak_ptr<detail::SubscriptionTarget> target_;
  std::uint64_t id_ = 0;
};

}  // namespace vorn::engine
