// Subscription: the handle of one observer of an Observable.
//
// Keep it as a member of whatever reacts to the announcements (usually a page
// state); when it is destroyed or reset the observer is no longer called,
// even in the middle of an announcement. It may outlive the Observable.
#pragma once

#include <cstdint>
#include <memory>

namespace vorn::engine {

namespace detail {
class ObserverList;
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
  // True while the observer is registered with a living Observable.
  bool active() const;

 private:
  friend class Observable;
  Subscription(std::weak_ptr<detail::ObserverList> list, std::uint64_t id);

  std::weak_ptr<detail::ObserverList> list_;
  std::uint64_t id_ = 0;
};

}  // namespace vorn::engine
