// ScopedShared<T>: a shared state that lives only while someone holds it.
//
// The first acquire() creates a fresh T; every later one returns that same
// instance for as long as any handle is alive. When the last handle goes
// away the T is discarded, and the next acquire() creates a new one.
//
//   // one provider for the process, reached through a function
//   ScopedShared<Basket>& basketProvider() {
//     static ScopedShared<Basket> provider;
//     return provider;
//   }
//
//   // in a page's initState(): hold the state, redraw on each announcement
//   basket_ = basketProvider().watch([this] { requestRedraw(); });
//   basket_->add(item);
//
// T is usually an Observable. Everything runs on the one UI thread.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/state/subscription.h"

namespace vorn::engine {

template <typename T>
class ScopedShared {
 public:
  using Handle = std::shared_ptr<T>;
  using Factory = std::function<Handle()>;

  // Holds the state and one observation of it; the observation ends before
  // the hold does, so the state never calls into a half-destroyed holder.
  class Watch {
   public:
    Watch() = default;
    Watch(Handle state, Subscription subscription) : state_(std::move(state)), subscription_(std::move(subscription)) {}
    Watch(Watch&&) noexcept = default;
    Watch& operator=(Watch&& other) noexcept {
      subscription_ = std::move(other.subscription_);
      state_ = std::move(other.state_);
      return *this;
    }
    ~Watch() { subscription_.reset(); }

    T* operator->() const { return state_.get(); }
    T& operator*() const { return *state_; }
    T* get() const { return state_.get(); }
    const Handle& handle() const { return state_; }
    explicit operator bool() const { return static_cast<bool>(state_); }

   private:
    Handle state_;
    Subscription subscription_;
  };

  ScopedShared() : factory_([] { return std::make_shared<T>(); }) {}
  explicit ScopedShared(Factory factory) : factory_(std::move(factory)) {}
  ScopedShared(const ScopedShared&) = delete;
  ScopedShared& operator=(const ScopedShared&) = delete;

  // The current state, created now if nobody holds one.
  Handle acquire() {
    if (Handle current = current_.lock()) return current;
    Handle created = factory_();
    current_ = created;
    return created;
  }

  // acquire() plus observe(onChange) on the state (T must be an Observable).
  Watch watch(std::function<void()> onChange) {
    Handle state = acquire();
    Subscription subscription = state->observe(std::move(onChange));
    return Watch(std::move(state), std::move(subscription));
  }

  // True while some handle holds a state; never creates one.
  bool alive() const { return !current_.expired(); }

 private:
  Factory factory_;
  std::weak_ptr<T> current_;
};

}  // namespace vorn::engine
