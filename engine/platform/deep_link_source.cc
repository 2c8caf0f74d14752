#include "engine/platform/deep_link_source.h"

#include <glib.h>

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "engine/state/subscription_target.h"

namespace vorn::engine {

// Shared with the subscriptions (weakly), so a subscription that outlives
// the source cancels nothing, and a listener that destroys the source while
// links are being handed out does not pull the ground from under the loop.
struct DeepLinkSource::State final : detail::SubscriptionTarget, std::enable_shared_from_this<State> {
  struct Held {
    std::string link;
    bool forEveryone;  // false: it came while nobody listened; it goes to the first subscription
  };

  ~State() {
    if (flushSource != 0) g_source_remove(flushSource);
  }

  void scheduleFlush() {
    if (flushSource == 0 && !draining && !held.empty()) flushSource = g_idle_add(&State::onFlush, this);
  }

  static gboolean onFlush(gpointer self) {
    auto* state = static_cast<State*>(self);
    state->flushSource = 0;
    std::shared_ptr<State> keepAlive = state->shared_from_this();
    state->drain();
    return G_SOURCE_REMOVE;
  }

  // Hands out held links in order, one at a time, so links that listeners
  // deliver (or subscriptions they make) while being called fall in line.
  void drain() {
    draining = true;
    while (!held.empty() && !listeners.empty()) {
      Held next = std::move(held.front());
      held.pop_front();
      std::vector<std::uint64_t> receivers;
      if (next.forEveryone) {
        for (const auto& entry : listeners) receivers.push_back(entry.first);
      } else {
        receivers.push_back(listeners.begin()->first);
      }
      for (std::uint64_t id : receivers) {
        auto found = listeners.find(id);
        if (found == listeners.end()) continue;  // cancelled by an earlier listener
        Listener listener = found->second;       // a copy: the listener may cancel itself
        listener(next.link);
      }
    }
    draining = false;
  }

  void remove(std::uint64_t id) override {
    listeners.erase(id);
    if (!listeners.empty()) return;
    // Nobody left: what is still held waits for the next first subscription.
    if (flushSource != 0) {
      g_source_remove(flushSource);
      flushSource = 0;
    }
    for (Held& entry : held) entry.forEveryone = false;
  }

  bool contains(std::uint64_t id) const override { return listeners.count(id) > 0; }

  std::map<std::uint64_t, Listener> listeners;  // in subscription order
  std::deque<Held> held;
  std::uint64_t nextId = 1;
  guint flushSource = 0;
  bool draining = false;
};

DeepLinkSource::DeepLinkSource() : state_(std::make_shared<State>()) {}

DeepLinkSource::~DeepLinkSource() = default;

void DeepLinkSource::deliver(std::string link) {
  State& state = *state_;
  if (state.listeners.empty()) {
    state.held.push_back({std::move(link), false});
    return;
  }
  state.held.push_back({std::move(link), true});
  // Behind links that still wait for the main loop, or that are being
  // handed out right now, it waits its turn.
  if (state.flushSource != 0 || state.draining) return;
  std::shared_ptr<State> keepAlive = state_;
  state.drain();
}

DeepLinkSource::Subscription DeepLinkSource::subscribe(Listener listener) {
  std::uint64_t id = state_->nextId++;
  state_->listeners.emplace(id, std::move(listener));
  state_->scheduleFlush();
  return Subscription(std::weak_ptr<detail::SubscriptionTarget>(state_), id);
}

}  // namespace vorn::engine
