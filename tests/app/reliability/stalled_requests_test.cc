// Servers that accept a request and never answer it: nothing waits for
// ever. A publish whose VRChat or relay call stalls ends with the step's
// failure line and "Exit" once the call's idle limit has passed; a slow
// relay reply within the relay's own, longer limit is waited for; a stalled
// sign-in gives the form back; a stalled start-up restore ends signed out,
// as for any failed request, and a quick-upload link waiting on it is
// shown. The limits are shortened for the test.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/spinner.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/constants.h"
#include "app/screens/link_upload_screen.h"
#include "app/screens/main_screen.h"
#include "app/screens/profile/profile_user_screen.h"
#include "app/screens/screen_test_fixture.h"
#include "app/screens/user/upload/publish_fixture.h"
#include "app/screens/user/upload/uploading_screen.h"
#include "engine/net/http_client.h"

namespace vorn::test {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kIdle = 2s;
constexpr std::chrono::milliseconds kRelayIdle = 5s;

class StalledRequestsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine::HttpClient& client = engine::HttpClient::shared();
    previousLimits_ = client.limits();
    client.setLimits(engine::HttpLimits{kIdle, kIdle, previousLimits_.body});
    // The fixture puts the settings back when the test ends.
    Settings shortened = settings();
    shortened.relayIdleLimit = kRelayIdle;
    overrideSettingsForTests(shortened);
  }
  void TearDown() override {
    engine::HttpClient::shared().setLimits(previousLimits_);
    ScreenTest::TearDown();
  }

  // The (skip + 1)-th request of the kind is accepted and never answered.
  void stall(const char* service, const char* method, const char* path, int skip = 0) {
    standin::Fault pass;
    pass.service = service;
    pass.method = method;
    pass.pathPattern = path;
    if (skip > 0) {
      // Earlier matches pass through a fault that only counts them.
      pass.remaining = skip;
      standIn_.faults().add(pass);
    }
    standin::Fault stalled = pass;
    stalled.remaining = 1;
    stalled.stall = true;
    standIn_.faults().add(stalled);
  }

  void openUploading(const SeedCode& seed) {
    const VrcCode code = redeemedCode(seed.code);
    navigator().push(std::make_unique<UploadingScreen>(code.avatar.name, code.avatar.id, code));
  }
  bool spinning() { return findByType<Gtk::Spinner>(window()) != nullptr; }

  // A new process on a new window, with both accounts in the store.
  void restartWithStoredAccounts() {
    newWindow();
    standIn_.faults().clear();
    for (const char* key : {"vrc-cookie", "creator-session"}) {
      runToEnd(engine::Platform::instance().secretStore().remove(key));
    }
    restart();
    signInBuyer();
    signInCreator();
    restart();
  }
  // How many requests the stall faults caught.
  int stalledHits() {
    int hits = 0;
    for (const standin::Fault& fault : standIn_.faults().faults()) {
      if (fault.stall) hits += fault.hits;
    }
    return hits;
  }

  engine::HttpLimits previousLimits_ = engine::HttpLimits::fromBuild();
};

struct StallCase {
  const char* name;
  const char* service;
  const char* method;
  const char* path;
  int skip;
  const char* failure;
};

TEST_F(StalledRequestsTest, AStalledPublishEndsWithItsFailureLineAndExit) {
  const std::vector<StallCase> cases = {
      {"upload details", "api", "POST", "/code/upload/*/start", 0, "Failed to obtain avatar details"},
      {"VRChat upload start", "vrc", "PUT", "/api/1/file/*/1/file/start", 0, "Failed to begin thumbnail upload"},
      // The relay's copy command of the thumbnail: its own, longer limit.
      {"relay copy", "api", "POST", "/upload/*", 1, "Failed to upload thumbnail"},
      // Last: the code is spent once its files are all sent, before this call.
      {"VRChat avatar record", "vrc", "POST", "/api/1/avatars", 0, "Failed to create avatar"},
  };
  signInDemoBuyer();
  ASSERT_FALSE(HasFatalFailure());
  show(std::make_unique<BeneathPage>());
  for (const StallCase& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    stall(c.service, c.method, c.path, c.skip);
    openUploading(kMultiCode);
    ASSERT_TRUE(runUntil([&] { return findByText(window(), c.failure) != nullptr; }, 30000ms));
    EXPECT_FALSE(spinning());
    ASSERT_NE(findByText(window(), "Exit"), nullptr);
    press("Exit");
    ASSERT_TRUE(runUntil([&] { return navigator().depth() == 1; }));
  }
}

TEST_F(StalledRequestsTest, ASlowRelayReplyWithinItsOwnLimitIsWaitedFor) {
  // The copy takes longer than any other call may stay silent.
  standin::Fault slow;
  slow.service = "api";
  slow.method = "POST";
  slow.pathPattern = "/upload/*";
  slow.delayMs = static_cast<int>((kIdle + 1500ms).count());
  slow.remaining = 1;
  standIn_.faults().add(slow);
  signInDemoBuyer();
  ASSERT_FALSE(HasFatalFailure());
  show(std::make_unique<BeneathPage>());
  openUploading(kPcCode);
  ASSERT_TRUE(runUntil([&] { return navigator().depth() == 1; }, 30000ms));
  EXPECT_EQ(standIn_.state().publishedAvatars.size(), 1u);
}

TEST_F(StalledRequestsTest, AStalledSignInGivesTheFormBack) {
  stall("vrc", "GET", "/api/1/auth/user");
  show(std::make_unique<ProfileUserScreen>());
  ASSERT_TRUE(waitForText("VrChat Login"));
  typeInto(entry("Username or email"), kBuyerName);
  typeInto(entry("Password"), kBuyerPassword);
  press("Login");
  auto* login = dynamic_cast<Gtk::Button*>(findByText(window(), "Login"));
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(runUntil([&] { return !login->get_sensitive(); }));
  ASSERT_TRUE(runUntil([&] { return login->get_sensitive(); }, 30000ms));
  EXPECT_FALSE(VrcUser::instance().loggedIn);

  // The same form signs in once the service answers again.
  press("Login");
  EXPECT_TRUE(waitForText(std::string("Logged in as: ") + kBuyerDisplayName));
}

struct StalledRestoreCase {
  const char* name;
  const char* service;
  const char* method;
  const char* path;
  bool vrcSignedIn;
  bool creatorSignedIn;
};

// Each request of the two restores; the other restore is not held up.
const std::vector<StalledRestoreCase> kStalledRestores = {
    {"VRChat cookie check", "vrc", "GET", "/api/1/auth/user", false, true},
    {"buyer session", "api", "POST", "/session", false, true},
    // Signed in by then: only the list of codes is missing.
    {"buyer's codes", "api", "POST", "/codes", true, true},
    {"creator session", "api", "GET", "/account", true, false},
};

TEST_F(StalledRequestsTest, AStalledStartUpRestoreEndsAsAFailedOne) {
  for (const StalledRestoreCase& c : kStalledRestores) {
    SCOPED_TRACE(c.name);
    restartWithStoredAccounts();
    ASSERT_FALSE(HasFatalFailure());
    const int abandoned = standIn_.abandonedStalls();
    stall(c.service, c.method, c.path);
    MainScreen* main = show(std::make_unique<MainScreen>());
    ASSERT_TRUE(runUntil([&] { return stalledHits() == 1; }));
    ASSERT_GT(main->tasks().pending(), 0u);

    // Both restores end, the stalled one because the program gave up on
    // its request (the stand-in never answers it) once the idle limit
    // had passed.
    ASSERT_TRUE(runUntil([&] { return main->tasks().pending() == 0; }, 30000ms));
    ASSERT_TRUE(runUntil([&] { return standIn_.abandonedStalls() == abandoned + 1; }));
    EXPECT_TRUE(VrcUser::instance().loaded);
    EXPECT_EQ(VrcUser::instance().loggedIn, c.vrcSignedIn);
    EXPECT_EQ(User::instance().loggedIn, c.creatorSignedIn);
    EXPECT_EQ(navigator().openDialogs(), 0u);
  }
}

TEST_F(StalledRequestsTest, AQuickUploadLinkDoesNotWaitForAStalledRestore) {
  const std::vector<StalledRestoreCase> vrcRestores(kStalledRestores.begin(), kStalledRestores.begin() + 3);
  for (const StalledRestoreCase& c : vrcRestores) {
    SCOPED_TRACE(c.name);
    restartWithStoredAccounts();
    ASSERT_FALSE(HasFatalFailure());
    stall(c.service, c.method, c.path);
    show(std::make_unique<MainScreen>());
    // The link arrives while the restore is under way.
    auto link = std::make_unique<LinkUploadScreen>(kPcCode.code);
    Gtk::Widget& linkWidget = link->widget();
    navigator().push(std::move(link));
    auto waiting = [&] { return findByType<Gtk::Spinner>(linkWidget) != nullptr; };
    ASSERT_TRUE(runUntil([&] { return stalledHits() == 1; }));
    EXPECT_TRUE(waiting());

    // Signed out it offers the sign-in; signed in, the code.
    const char* shown = c.vrcSignedIn ? "Redeem and upload" : "VrChat Login";
    ASSERT_TRUE(runUntil([&] { return findByText(linkWidget, shown) != nullptr; }, 30000ms));
    EXPECT_FALSE(waiting());
  }
}

}  // namespace
}  // namespace vorn::test
