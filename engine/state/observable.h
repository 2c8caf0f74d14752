// Observable: the base of shared objects that pages watch (User, VrcUser,
// VrcCodeState). The object changes its fields, then calls announce();
// every observer's callback runs, synchronously, in subscription order.
//
//   class VrcUser : public engine::Observable { ... void setLoaded() { loaded = true; announce(); } };
//   subscription_ = vrcUser.observe([this] { redraw(); });
//
// Observers may unsubscribe themselves or others, subscribe new observers
// (called from the next announcement on), or drop the last reference to the
// object itself while an announcement runs.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/state/subscription.h"

namespace vorn::engine {

namespace detail {
class ObserverList;
}

class Observable {
 public:
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  // Registers `callback`; it is called on each announce() until the
  // returned Subscription goes away.
  [[nodiscard]] Subscription observe(std::function<void()> callback);

  // Tells every observer that the object changed.
  void announce();

  std::size_t observerCount() const;

 protected:
  Observable();
  virtual ~Observable();

 private:
  std::shared_ptr<detail::ObserverList> observers_;
};

}  // namespace vorn::engine
