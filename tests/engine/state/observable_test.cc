/*
 * Tests how Observable calls its observers and how a Subscription governs their lifetime.
 * observe() registers a callback and returns a Subscription that keeps it registered until
 * destroyed, reset or assigned over; announce() then calls the registered callbacks in order. Much
 * of the suite is about changes made from inside a callback: dropping or adding observers,
 * announcing again, or destroying the observable itself.
 */
#include "engine/state/observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn::engine {
namespace {

// The value changes before the announcement, so observers that read it see the new one.
class Counter : public Observable {
 public:
  int value = 0;
  void increment() {
    ++value;
    announce();
  }
};

TEST(Observable, CallsEveryObserverInSubscriptionOrder) {
  Counter counter;
  std::vector<std::string> calls;
  Subscription first = counter.observe([&] { calls.push_back("first " + std::to_string(counter.value)); });
  Subscription second = counter.observe([&] { calls.push_back("second " + std::to_string(counter.value)); });
  counter.increment();
  counter.increment();
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2", "second 2"}));
  EXPECT_EQ(counter.observerCount(), 2u);
}

TEST(Observable, DestroyingOrResettingTheSubscriptionStopsNotifications) {
  Counter counter;
  int calls = 0;
  {
    Subscription scoped = counter.observe([&] { ++calls; });
    counter.increment();
  }
  Subscription reset = counter.observe([&] { ++calls; });
  reset.reset();
  EXPECT_FALSE(reset.active());
  counter.increment();
  // The single call came from the scoped observer while it was alive; the second was reset before
  // the next increment.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(counter.observerCount(), 0u);
}

TEST(Observable, AMovedSubscriptionKeepsObservingAndTheOldOneIsEmpty) {
  Counter counter;
  int calls = 0;
  Subscription original = counter.observe([&] { ++calls; });
  Subscription moved = std::move(original);
  EXPECT_FALSE(original.active());
  EXPECT_TRUE(moved.active());
  original.reset();  // no effect on the moved one
  counter.increment();
  EXPECT_EQ(calls, 1);
  Subscription other = counter.observe([&] { calls += 10; });
  moved = std::move(other);  // ends the first observation
  counter.increment();
  // 1 from before plus 10 from the new observer. Had the assignment left the old observer in
  // place, the sum would be 12.
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(counter.observerCount(), 1u);
}

// What one observer does to the others during an announcement; the table
// below lists who is called in that round and in the next one.
enum class Action { nothing, dropSelf, dropNext, dropPrevious, addNew };

struct ReentryCase {
  const char* name;
  Action action;
  std::vector<std::string> firstRound;
  std::vector<std::string> secondRound;
};

class ObservableReentry : public testing::TestWithParam<ReentryCase> {};

TEST_P(ObservableReentry, ChangesDuringAnAnnouncementAreSafe) {
  const ReentryCase& c = GetParam();
  Counter counter;
  std::vector<std::string> calls;
  // Optionals let a callback destroy any of these subscriptions on the spot. They are declared
  // ahead of the callbacks, which capture them by reference and run only once increment() is
  // called, when all three are set.
  std::optional<Subscription> a, b, c3, added;
  a = counter.observe([&] { calls.push_back("a"); });
  b = counter.observe([&] {
    calls.push_back("b");
    switch (c.action) {
      case Action::nothing:
        break;
      case Action::dropSelf:
        b.reset();  // destroys the running observer's own subscription
        break;
      case Action::dropNext:
        c3.reset();
        break;
      case Action::dropPrevious:
        a.reset();
        break;
      case Action::addNew:
        // The callback runs again in the second round; without this check it would replace the
        // observer it had added before.
        if (!added) added = counter.observe([&] { calls.push_back("new"); });
        break;
    }
  });
  c3 = counter.observe([&] { calls.push_back("c"); });
  counter.increment();
  EXPECT_EQ(calls, c.firstRound);
  calls.clear();
  counter.increment();
  // An observer dropped before its turn is skipped at once: dropNext gives a, b in both rounds.
  // One dropped after its turn is missing only from the next round: dropPrevious gives a, b, c and
  // then b, c. An added one waits for the next round, so "new" first appears there, at the end.
  EXPECT_EQ(calls, c.secondRound);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObservableReentry,
                         testing::Values(ReentryCase{"nothing", Action::nothing, {"a", "b", "c"}, {"a", "b", "c"}},
                                         ReentryCase{"dropSelf", Action::dropSelf, {"a", "b", "c"}, {"a", "c"}},
                                         ReentryCase{"dropNext", Action::dropNext, {"a", "b"}, {"a", "b"}},
                                         ReentryCase{"dropPrevious", Action::dropPrevious, {"a", "b", "c"}, {"b", "c"}},
                                         ReentryCase{
                                             "addNew", Action::addNew, {"a", "b", "c"}, {"a", "b", "c", "new"}}),
                         [](const testing::TestParamInfo<ReentryCase>& info) { return std::string(info.param.name); });

TEST(Observable, AnObserverMayDestroyTheObservableDuringTheAnnouncement) {
  // On the heap so that the first callback can destroy it while its own announcement is still
  // running.
  auto counter = std::make_unique<Counter>();
  std::vector<std::string> calls;
  Subscription first = counter->observe([&] {
    calls.push_back("first");
    counter.reset();
  });
  Subscription second = counter->observe([&] { calls.push_back("second"); });
  counter->increment();
  // The round goes on with the observers it started with; ASan checks that
  // nothing of the destroyed object is read.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  // The subscription learns that its observable is gone, though nobody reset it.
  EXPECT_FALSE(first.active());
}

TEST(Observable, ASubscriptionMayOutliveItsObservable) {
  Subscription survivor;
  {
    Counter counter;
    survivor = counter.observe([] {});
    EXPECT_TRUE(survivor.active());
  }
  EXPECT_FALSE(survivor.active());
  // Resetting after the observable has gone must be harmless, as there is nothing left to
  // unregister from.
  survivor.reset();
}

TEST(Observable, ANestedAnnouncementReachesEveryone) {
  Counter counter;
  std::vector<std::string> calls;
  Subscription first = counter.observe([&] {
    calls.push_back("first " + std::to_string(counter.value));
    // Only the first value triggers the nested announcement; without the condition it would
    // recurse endlessly.
    if (counter.value == 1) counter.increment();
  });
  Subscription second = counter.observe([&] { calls.push_back("second " + std::to_string(counter.value)); });
  counter.increment();
  // The first increment gives "first 1", whose callback increments again; the inner round runs
  // whole with "first 2" and "second 2". The outer round then goes on to the second observer,
  // which reads the value as it is now and adds another "second 2", so "second 1" never occurs.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "second 2", "second 2"}));
}

}  // namespace
}  // namespace vorn::engine
