// DeepLinkSource: the stream of links that the desktop hands to the running
// program (the first argument of a forwarded command line).
//
// The runner's application-events notifier calls deliver(); the app
// subscribes. Links delivered while nobody is subscribed are kept, and the
// first subscription receives them from the main loop once it exists (never
// inside subscribe(), so the subscriber is fully set up first). Later links
// reach every subscription, in the order delivered.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/state/subscription.h"

namespace vorn::engine {

class DeepLinkSource {
  struct State;

 public:
  using Listener = std::function<void(const std::string&)>;

  // Receiving links while alive; destroying it (or reset()) ends that. An
  // empty subscription receives nothing. It may outlive its source.
  using Subscription = engine::Subscription;

  DeepLinkSource();
  DeepLinkSource(const DeepLinkSource&) = delete;
  DeepLinkSource& operator=(const DeepLinkSource&) = delete;
  ~DeepLinkSource();

  void deliver(std::string link);
  [[nodiscard]] Subscription subscribe(Listener listener);

 private:
  std::shared_ptr<State> state_;
};

}  // namespace vorn::engine
