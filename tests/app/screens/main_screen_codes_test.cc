// The buyer's side of the main screen against the stand-in: the start-up
// restore fetches the redeemed codes into the shared list before it ends,
// and the "Upload" destination is the upload page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/screens/main_screen.h"
#include "app/screens/user/upload/buyer_screen_fixture.h"
#include "app/screens/user/upload/upload_screen.h"
#include "engine/ui/navigation_rail.h"
#include "engine/ui/page_slot.h"

namespace vorn::test {
namespace {

class MainScreenCodesTest : public BuyerScreenTest {
 protected:
  std::shared_ptr<VrcCodeState> codesAtLoaded_;

  // Opens the main screen and keeps what the shared list held at the moment
  // the restore ended.
  void startAndWaitForTheRestore() {
    auto watcher = VrcUser::instance().observe([this] {
      if (VrcUser::instance().loaded && codesAtLoaded_ == nullptr) {
        codesAtLoaded_ = std::make_shared<VrcCodeState>();
        codesAtLoaded_->setCodes(vrcCodeStateProvider().acquire()->codes());
      }
    });
    show(std::make_unique<MainScreen>());
    ASSERT_TRUE(runUntil([&] { return codesAtLoaded_ != nullptr; }));
  }
};

TEST_F(MainScreenCodesTest, TheRestoreFetchesTheBuyersCodesBeforeItEnds) {
  addCode("MAIN-AURO-1", kAurora, Holder::buyer);
  addCode("MAIN-DRAK-2", kDrake, Holder::buyer, true);
  signInBuyer();
  restart();
  startAndWaitForTheRestore();
  ASSERT_EQ(codesAtLoaded_->codes().size(), 2u);
  EXPECT_EQ(codesAtLoaded_->codes()[0].code, "MAIN-AURO-1");
  EXPECT_TRUE(codesAtLoaded_->codes()[1].used);
  EXPECT_EQ(apiCalls("POST", "/codes"), 1u);
  const auto sent = requestsTo("api", "POST", "/codes");
  EXPECT_EQ(sent[0].headers.at("x-api-session"), VrcUser::instance().session);
}

TEST_F(MainScreenCodesTest, WithoutAnAcceptedCookieNoCodesAreAskedFor) {
  struct Case {
    std::string name;
    bool stored;
    int cookieStatus;  // 0: the cookie is accepted
  };
  const std::vector<Case> cases = {{"nothing stored", false, 0}, {"cookie refused", true, 401}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newWindow();
    standIn_.faults().clear();
    codesAtLoaded_.reset();
    runToEnd(engine::Platform::instance().secretStore().remove("vrc-cookie"));
    restart();
    if (c.stored) {
      signInBuyer();
      restart();
    }
    if (c.cookieStatus != 0) injectFault("vrc", "GET", "/api/1/auth/user", c.cookieStatus);
    const std::size_t before = apiCalls("POST", "/codes");
    startAndWaitForTheRestore();
    EXPECT_TRUE(codesAtLoaded_->codes().empty());
    EXPECT_EQ(apiCalls("POST", "/codes"), before);
  }
}

TEST_F(MainScreenCodesTest, AFailedCodeListStillEndsTheRestore) {
  addCode("MAIN-AURO-1", kAurora, Holder::buyer);
  signInBuyer();
  restart();
  injectFault("api", "POST", "/codes", 0, "", true);
  startAndWaitForTheRestore();
  EXPECT_TRUE(VrcUser::instance().loggedIn);
  EXPECT_TRUE(codesAtLoaded_->codes().empty());
}

TEST_F(MainScreenCodesTest, TheUploadDestinationIsTheUploadPage) {
  addCode("MAIN-AURO-1", kAurora, Holder::buyer);
  signInBuyer();
  restart();
  startAndWaitForTheRestore();
  auto* rail = findByType<engine::NavigationRail>(window(), Visibility::all);
  ASSERT_NE(rail, nullptr);
  ASSERT_TRUE(runUntil([&] { return rail->item(3) != nullptr; }));
  ASSERT_TRUE(activate(*rail->item(3)));
  auto* slot = findByType<engine::PageSlot>(window(), Visibility::all);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(dynamic_cast<UploadScreen*>(slot->page()), nullptr);
  EXPECT_TRUE(waitForText(kAuroraName));
}

}  // namespace
}  // namespace vorn::test
