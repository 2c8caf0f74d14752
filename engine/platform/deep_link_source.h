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

namespace vorn::engine {

class DeepLinkSource {
  struct State;

 public:
  using Listener = std::function<void(const std::string&)>;

  // Receiving links while alive; destroying it (or cancel()) ends that. An
  // empty subscription receives nothing. It may outlive its source.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel();
    bool active() const;

   private:
    friend class DeepLinkSource;
    Subscription(std::weak_ptr<State> source, std::uint64_t id) : source_(std::move(source)), id_(id) {}

    std::weak_ptr<State> source_;
    std::uint64_t id_ = 0;
  };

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
