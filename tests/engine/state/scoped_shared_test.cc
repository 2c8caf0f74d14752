/*
 * Exercises a provider that makes its state object on first demand, hands the same one to everyone
 * who holds it, and drops it with the last hold. The state counts its constructions and
 * destructions in two globals, which the fixture zeroes before each test, so a test can tell a
 * shared object from a recreated one. Tests take a hold plainly through acquire or with a callback
 * through watch, then change the codes to see who is told.
 */
#include "engine/state/scoped_shared.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/state/observable.h"

namespace vorn::engine {
namespace {

int created = 0;
int destroyed = 0;

class CodeList : public Observable {
 public:
  CodeList() { ++created; }
  ~CodeList() override { ++destroyed; }
  const std::vector<std::string>& codes() const { return codes_; }
  void setCodes(std::vector<std::string> codes) {
    // Stored before announcing, so an observer that reads codes() from its callback sees the new
    // list.
    codes_ = std::move(codes);
    announce();
  }

 private:
  std::vector<std::string> codes_;
};

class ScopedSharedTest : public testing::Test {
 protected:
  void SetUp() override { created = destroyed = 0; }
  ScopedShared<CodeList> provider;
};

TEST_F(ScopedSharedTest, CreatesNothingUntilFirstAcquired) {
  EXPECT_FALSE(provider.alive());
  EXPECT_EQ(created, 0);
}

TEST_F(ScopedSharedTest, HoldersShareOneStateUntilTheLastLetsGo) {
  auto first = provider.acquire();
  auto second = provider.acquire();
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(created, 1);
  first->setCodes({"ABC"});
  first.reset();
  EXPECT_TRUE(provider.alive());
  EXPECT_EQ(second->codes(), std::vector<std::string>{"ABC"});
  second.reset();
  EXPECT_FALSE(provider.alive());
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ScopedSharedTest, ALaterHolderGetsAFreshEmptyState) {
  provider.acquire()->setCodes({"OLD"});  // held only for this statement
  EXPECT_EQ(destroyed, 1);
  auto later = provider.acquire();
  EXPECT_EQ(created, 2);
  EXPECT_TRUE(later->codes().empty());
}

TEST_F(ScopedSharedTest, WatchersAreToldOfEachReplacement) {
  std::vector<std::string> seen;
  auto publish = provider.watch([&] { seen.push_back("publish"); });
  auto upload = provider.watch([&] { seen.push_back("upload"); });
  EXPECT_EQ(publish.get(), upload.get());
  upload->setCodes({"X"});
  EXPECT_EQ(seen, (std::vector<std::string>{"publish", "upload"}));
  EXPECT_EQ(publish->codes(), std::vector<std::string>{"X"});
}

TEST_F(ScopedSharedTest, EndingTheLastWatchDiscardsTheState) {
  int calls = 0;
  {
    auto watch = provider.watch([&] { ++calls; });
    EXPECT_EQ(watch->observerCount(), 1u);
  }
  EXPECT_FALSE(provider.alive());
  EXPECT_EQ(destroyed, 1);
  auto again = provider.watch([&] { ++calls; });
  EXPECT_EQ(created, 2);
  EXPECT_EQ(again->observerCount(), 1u);
  again->setCodes({});
  // Both watches add to the same counter, so 1 shows that the ended watch left no callback behind;
  // 2 would mean it was still being called.
  EXPECT_EQ(calls, 1);
}

TEST_F(ScopedSharedTest, AWatcherMayLetGoOfTheStateWhileBeingTold) {
  ScopedShared<CodeList>::Watch watch;
  int calls = 0;
  // The callback captures the handle by reference, so the handle has to be declared before it is
  // assigned here.
  watch = provider.watch([&] {
    ++calls;
    watch = {};  // the page goes away in reaction to the change
  });
  auto other = provider.watch([&] { ++calls; });
  other->setCodes({"Y"});
  // One call from each watcher: the first drops its hold in the middle of the announcement, and
  // the second must still be reached.
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(watch);
  EXPECT_TRUE(provider.alive());
  other = {};
  EXPECT_FALSE(provider.alive());
}

TEST_F(ScopedSharedTest, UsesTheGivenFactory) {
  ScopedShared<CodeList> seeded([] {
    auto state = std::make_shared<CodeList>();
    state->setCodes({"SEED"});
    return state;
  });
  EXPECT_EQ(seeded.acquire()->codes(), std::vector<std::string>{"SEED"});
}

}  // namespace
}  // namespace vorn::engine
