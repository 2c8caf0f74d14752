/*
 * Delivers links to a DeepLinkSource before, during and after subscriptions and records what the
 * listeners get. A link that arrives with nobody subscribed is held and handed over later from the
 * main loop, which drainPending() runs here; with a listener in place and nothing waiting,
 * deliver() calls it directly. The Subscription object controls the listening: resetting or
 * destroying it ends the calls, and moving it carries them along. The checks placed before
 * drainPending() are therefore as important as those after it.
 */
#include "engine/platform/deep_link_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/pump.h"

namespace vorn::engine {
namespace {

using test::drainPending;
using Links = std::vector<std::string>;

const std::string kFirst = "vorn-upload://x/upload/AAAA-1111";
const std::string kSecond = "vorn-upload://x/upload/BBBB-2222";
const std::string kThird = "vorn-upload://x/upload/CCCC-3333";

TEST(DeepLinkSourceTest, LinksBeforeTheFirstSubscriptionArriveFromTheLoopInOrder) {
  DeepLinkSource source;
  source.deliver(kFirst);
  source.deliver(kSecond);

  // Declared before the subscription, so that it is destroyed after the listener that refers to
  // it.
  Links received;
  auto subscription = source.subscribe([&](const std::string& link) { received.push_back(link); });
  EXPECT_TRUE(received.empty()) << "held links must not arrive inside subscribe()";

  // A listener exists by now, but calling it directly would let this link overtake the two still
  // waiting, so it joins the queue.
  source.deliver(kThird);  // behind the held ones
  EXPECT_TRUE(received.empty());

  drainPending();
  EXPECT_EQ(received, (Links{kFirst, kSecond, kThird}));
}

TEST(DeepLinkSourceTest, LinksWhileSubscribedArriveAtOnce) {
  DeepLinkSource source;
  Links received;
  auto subscription = source.subscribe([&](const std::string& link) { received.push_back(link); });
  drainPending();

  // The check follows without running the loop, which proves that the call came from inside
  // deliver().
  source.deliver(kFirst);
  EXPECT_EQ(received, Links{kFirst});
  source.deliver(kSecond);
  EXPECT_EQ(received, (Links{kFirst, kSecond}));
}

TEST(DeepLinkSourceTest, HeldLinksArriveOnce) {
  DeepLinkSource source;
  source.deliver(kFirst);
  Links received;
  auto subscription = source.subscribe([&](const std::string& link) { received.push_back(link); });
  drainPending();
  // Were the held link kept after its delivery, this second listener would add "later " and the
  // link to the list.
  auto later = source.subscribe([&](const std::string& link) { received.push_back("later " + link); });
  drainPending();
  EXPECT_EQ(received, Links{kFirst});
}

// The first link was held before anyone listened and belongs to the first subscription alone. The
// second arrives when both exist, so both get it, yet only after the held one: three entries in
// all, not four.
TEST(DeepLinkSourceTest, HeldLinksGoToTheFirstSubscriptionLaterLinksToAll) {
  DeepLinkSource source;
  source.deliver(kFirst);
  Links received;
  auto first = source.subscribe([&](const std::string& link) { received.push_back("first " + link); });
  auto second = source.subscribe([&](const std::string& link) { received.push_back("second " + link); });
  source.deliver(kSecond);
  drainPending();
  EXPECT_EQ(received, (Links{"first " + kFirst, "first " + kSecond, "second " + kSecond}));
}

TEST(DeepLinkSourceTest, CancelledSubscriptionReceivesNothing) {
  DeepLinkSource source;
  Links received;
  auto subscription = source.subscribe([&](const std::string& link) { received.push_back(link); });
  EXPECT_TRUE(subscription.active());
  subscription.reset();
  EXPECT_FALSE(subscription.active());
  // Nobody listens any more, so running the loop must not bring the link to the old listener
  // either.
  source.deliver(kFirst);
  drainPending();
  EXPECT_TRUE(received.empty());
}

TEST(DeepLinkSourceTest, DestroyedSubscriptionReceivesNothing) {
  DeepLinkSource source;
  Links received;
  {
    auto subscription = source.subscribe([&](const std::string& link) { received.push_back(link); });
  }
  source.deliver(kFirst);
  drainPending();
  EXPECT_TRUE(received.empty());
}

// Subscribing alone does not use up the held links. Here the subscription ends before the loop has
// run, so the link stays with the source and goes to the next listener.
TEST(DeepLinkSourceTest, LinksHeldForASubscriptionCancelledEarlyWaitForTheNext) {
  DeepLinkSource source;
  source.deliver(kFirst);
  Links received;
  {
    auto early = source.subscribe([&](const std::string& link) { received.push_back("early " + link); });
  }
  drainPending();
  EXPECT_TRUE(received.empty());

  auto next = source.subscribe([&](const std::string& link) { received.push_back("next " + link); });
  drainPending();
  EXPECT_EQ(received, Links{"next " + kFirst});
}

TEST(DeepLinkSourceTest, ListenerMayCancelItsOwnSubscription) {
  DeepLinkSource source;
  Links received;
  // Declared apart from the assignment because the listener refers to it, and ends it during its
  // own call. The second link then finds no listener.
  DeepLinkSource::Subscription subscription;
  subscription = source.subscribe([&](const std::string& link) {
    received.push_back(link);
    subscription.reset();
  });
  source.deliver(kFirst);
  source.deliver(kSecond);
  drainPending();
  EXPECT_EQ(received, Links{kFirst});
}

// The nested deliver() must wait until every listener has had the current link. If it ran at once,
// "b" would see the second link before the first.
TEST(DeepLinkSourceTest, LinkDeliveredByAListenerComesAfterTheCurrentOne) {
  DeepLinkSource source;
  Links received;
  auto forwarding = source.subscribe([&](const std::string& link) {
    received.push_back("a " + link);
    if (link == kFirst) source.deliver(kSecond);
  });
  auto other = source.subscribe([&](const std::string& link) { received.push_back("b " + link); });
  drainPending();
  source.deliver(kFirst);
  EXPECT_EQ(received, (Links{"a " + kFirst, "b " + kFirst, "a " + kSecond, "b " + kSecond}));
}

TEST(DeepLinkSourceTest, SubscriptionMayOutliveItsSource) {
  auto source = std::make_unique<DeepLinkSource>();
  source->deliver(kFirst);
  Links received;
  auto subscription = source->subscribe([&](const std::string& link) { received.push_back(link); });
  // The source goes while a held link still waits for the loop. That link is dropped, the
  // subscription turns inactive, and resetting it afterwards must not touch the destroyed source.
  source.reset();
  drainPending();
  EXPECT_TRUE(received.empty());
  EXPECT_FALSE(subscription.active());
  subscription.reset();
}

TEST(DeepLinkSourceTest, MovedSubscriptionKeepsReceiving) {
  DeepLinkSource source;
  Links received;
  DeepLinkSource::Subscription kept;
  {
    auto made = source.subscribe([&](const std::string& link) { received.push_back(link); });
    // `made` is destroyed at the end of this block. Having been moved from, it must not cancel the
    // subscription that `kept` now owns.
    kept = std::move(made);
  }
  source.deliver(kFirst);
  EXPECT_EQ(received, Links{kFirst});
}

}  // namespace
}  // namespace vorn::engine
