// Both accounts through the desktop's real Secret Service (gnome-keyring
// under ./scripts/with-session.sh) instead of the in-memory store: what a
// sign-in stores survives a restart, and signing out removes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/models/account_test_fixture.h"
#include "engine/platform/libsecret_store.h"

namespace vorn::test {
namespace {

class RealKeyringTest : public AccountTest {
 protected:
  void SetUp() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
      GTEST_SKIP() << "needs a D-Bus session with a secret service (run under scripts/with-session.sh)";
    }
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    addPlainBuyer();
    // A schema of this process's own: a run inside a desktop session never
    // touches the app's real credentials, and parallel runs stay apart.
    schema_ = "app.vorn.Uploader.Tests.p" + std::to_string(getpid());
    auto store = std::make_unique<engine::LibsecretStore>(schema_);
    keyring_ = store.get();
    engine::Platform::instance().setSecretStore(std::move(store));
  }

  void TearDown() override {
    if (keyring_ != nullptr) {
      for (const char* key : {"vrc-cookie", "creator-session"}) runToEnd(keyring_->remove(key));
    }
    AccountTest::TearDown();
  }

  std::optional<std::string> kept(const std::string& key) { return runToEnd(keyring_->read(key)); }

  std::string schema_;
  engine::LibsecretStore* keyring_ = nullptr;
};

TEST_F(RealKeyringTest, TheBuyerCookieSurvivesARestartAndLeavesWithTheSignOut) {
  runToEnd(VrcUser::instance().login(std::string("buyer-plain"), std::string("buyer-pass-4")));
  ASSERT_TRUE(VrcUser::instance().loggedIn);
  const std::string cookie = VrcUser::instance().headerMap.at("Cookie");
  EXPECT_EQ(kept("vrc-cookie"), cookie);

  restart();
  EXPECT_TRUE(runToEnd(VrcUser::instance().load()));
  EXPECT_EQ(VrcUser::instance().headerMap.at("Cookie"), cookie);
  runToEnd(VrcUser::instance().login(std::nullopt, std::nullopt));
  EXPECT_TRUE(VrcUser::instance().loggedIn);

  runToEnd(VrcUser::instance().logout());
  EXPECT_EQ(kept("vrc-cookie"), std::nullopt);
  restart();
  EXPECT_FALSE(runToEnd(VrcUser::instance().load()));
}

TEST_F(RealKeyringTest, TheCreatorSessionSurvivesARestartAndLeavesWithTheSignOut) {
  ASSERT_EQ(runToEnd(User::instance().login("demo-creator", "creator-pass-1")), 200);
  drainPending();
  const std::string session = User::instance().session;
  ASSERT_FALSE(session.empty());
  // The sign-in stores the session without waiting for the keyring.
  EXPECT_TRUE(runUntil([&] { return kept("creator-session") == session; }));

  restart();
  EXPECT_TRUE(runToEnd(User::instance().load()));
  EXPECT_TRUE(runToEnd(User::instance().get()));
  EXPECT_TRUE(User::instance().loggedIn);
  EXPECT_EQ(User::instance().username, "demo-creator");

  runToEnd(User::instance().logout());
  EXPECT_EQ(kept("creator-session"), std::nullopt);
  restart();
  EXPECT_FALSE(runToEnd(User::instance().load()));
}

}  // namespace
}  // namespace vorn::test
