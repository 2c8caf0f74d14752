// The avatar codes page against the stand-in: the title and the code cards,
// "Reset" on one code and "Reset all codes" with the service's state read
// back, the entry kept when a reload lacks the avatar, and the reloads on
// return from the lookup page and on leaving.
#include "app/screens/creator/codes/avatar_codes_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/creator/codes/codes_screen.h"
#include "app/screens/creator/codes/creator_codes_fixture.h"
#include "app/screens/creator/codes/lookup_code_screen.h"
#include "app/widgets/card_grid.h"
#include "engine/json/json_text.h"

namespace vorn::test {
namespace {

const std::vector<std::string> kDrakeCodes = {"DRAK-TOTP-0009", "DRAK-FREE-0007", "DRAK-REDM-0004", "DRAK-USED-0005"};

class AvatarCodesTest : public CreatorCodesTest {
 protected:
  // The service's current entry of an avatar, as the codes page would hold it.
  std::shared_ptr<AvatarCodeList> entryOf(std::int64_t id) {
    for (std::shared_ptr<AvatarCodeList>& avatar : runToEnd(Code::getCodes(0))) {
      if (avatar->id == id) return avatar;
    }
    throw std::runtime_error("no avatar " + std::to_string(id));
  }

  // Opens the page for `avatar` above a base page and waits for its load.
  AvatarCodes* openPage(std::shared_ptr<AvatarCodeList> avatar, std::int64_t limit = 50) {
    showBasePage();
    standIn_.requestLog().clear();
    AvatarCodes::open(
        navigator(), std::move(avatar), [this] { ++backs_; }, limit);
    auto* page = dynamic_cast<AvatarCodes*>(navigator().top());
    waitForListings(1);
    return page;
  }

  int backs_ = 0;
};

TEST_F(AvatarCodesTest, ShowsEachCodeWithItsStateAndActions) {
  AvatarCodes* page = openPage(entryOf(103), 50);
  EXPECT_EQ(lastLimit(), "limit=50");
  ASSERT_NE(page, nullptr);
  EXPECT_NE(findByText(window(), "Cinder Drake's Codes"), nullptr);
  EXPECT_TRUE(findByText(window(), "Reset all codes")->is_sensitive());
  for (const std::string& code : kDrakeCodes) {
    SCOPED_TRACE(code);
    const bool used = code == kUsedCode;
    EXPECT_EQ(cardSaysUsed(code), used);
    EXPECT_EQ(buttonOn(code, "Reset").is_sensitive(), used);
    EXPECT_TRUE(buttonOn(code, "View").is_sensitive());
  }
  EXPECT_NE(findByText(cardShowing(kUsedCode), "2024-04-20T18:00:00.000Z"), nullptr);
  EXPECT_EQ(findByText(window(), "No generated codes!"), nullptr);
  EXPECT_NE(findByAccessibleName(window(), "Refresh"), nullptr);
}

TEST_F(AvatarCodesTest, AnAvatarWithoutCodesSaysSo) {
  standin::AvatarRecord empty = standIn_.state().avatars.at(101);
  empty.id = 104;
  empty.name = "Quiet Owl";
  standIn_.state().avatars[104] = empty;
  openPage(entryOf(104));
  EXPECT_NE(findByText(window(), "Quiet Owl's Codes"), nullptr);
  EXPECT_NE(findByText(window(), "No generated codes!"), nullptr);
  EXPECT_NE(findByText(window(), "Go generate some on the previous page"), nullptr);
  EXPECT_EQ(findByText(window(), "Reset all codes"), nullptr);
}

TEST_F(AvatarCodesTest, ResetOneCodeMarksItUnusedOnTheService) {
  openPage(entryOf(103));
  ASSERT_TRUE(activate(buttonOn(kUsedCode, "Reset")));
  waitForListings(2);
  const std::vector<standin::RecordedRequest> marks = requestsTo("api", "POST", "/portal/codes");
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks.front().body, R"({"id":5,"reset":true})");
  EXPECT_FALSE(storedCode(kUsedCode).used);
  EXPECT_FALSE(cardSaysUsed(kUsedCode));
  EXPECT_FALSE(buttonOn(kUsedCode, "Reset").is_sensitive());
}

TEST_F(AvatarCodesTest, ARefusedResetStillReadsUnusedUntilAFreshEntry) {
  auto drake = entryOf(103);
  // The codes page's record of the code: the page changes that very record.
  std::shared_ptr<Code> shared;
  for (const auto& code : drake->codes) {
    if (code->code == kUsedCode) shared = code;
  }
  ASSERT_NE(shared, nullptr);
  injectFault("api", "POST", "/portal/codes", 500);
  injectFault("api", "GET", "/portal/codes", 500);
  openPage(drake);
  ASSERT_TRUE(activate(buttonOn(kUsedCode, "Reset")));
  EXPECT_FALSE(shared->used);
  waitForListings(2);
  EXPECT_TRUE(storedCode(kUsedCode).used);
  EXPECT_FALSE(cardSaysUsed(kUsedCode));

  // A reload that reaches the service shows what it holds.
  standIn_.faults().clear();
  press("Refresh");
  waitForListings(3);
  EXPECT_TRUE(cardSaysUsed(kUsedCode));
}

TEST_F(AvatarCodesTest, ResetAllCodesResetsEveryCodeOfTheAvatarAtOnce) {
  for (const std::string& code : kDrakeCodes) storedCode(code).used = true;
  storedCode("AURO-REDM-0002").used = true;
  openPage(entryOf(103));
  for (const std::string& code : kDrakeCodes) EXPECT_TRUE(cardSaysUsed(code)) << code;
  press("Reset all codes");
  waitForListings(2);
  const std::vector<standin::RecordedRequest> resets = requestsTo("api", "POST", "/portal/codes");
  ASSERT_EQ(resets.size(), 1u);
  EXPECT_EQ(resets.front().body, R"({"reset-avatar":103})");
  EXPECT_EQ(resets.front().headers.at("x-api-session"), User::instance().session);
  EXPECT_EQ(resets.front().headers.at("content-type"), "text/plain; charset=utf-8");
  for (const std::string& code : kDrakeCodes) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(storedCode(code).used);
    EXPECT_FALSE(cardSaysUsed(code));
  }
  // Another avatar's codes stay as they were.
  EXPECT_TRUE(storedCode("AURO-REDM-0002").used);
}

TEST_F(AvatarCodesTest, AFailedResetIsNotFollowedByAReload) {
  injectFault("api", "POST", "/portal/codes", 0, "", true);
  AvatarCodes* page = openPage(entryOf(103));
  press("Reset all codes");
  ASSERT_TRUE(runUntil([&] { return page->tasks().pending() == 0; }));
  ASSERT_TRUE(activate(buttonOn(kUsedCode, "Reset")));
  ASSERT_TRUE(runUntil([&] { return page->tasks().pending() == 0; }));
  drainPending();
  EXPECT_EQ(listings().size(), 1u);
  EXPECT_EQ(requestsTo("api", "POST", "/portal/codes").size(), 2u);
}

TEST_F(AvatarCodesTest, KeepsTheShownEntryWhenAReloadLacksTheAvatar) {
  auto ghost = std::make_shared<AvatarCodeList>();
  ghost->id = 999;
  ghost->name = "Ghost";
  ghost->count = 1;
  auto code = std::make_shared<Code>();
  code->id = 77;
  code->code = "GHOST-0001";
  code->created = "yesterday";
  ghost->codes.push_back(code);
  AvatarCodes* page = openPage(ghost);
  EXPECT_EQ(page->avatar(), ghost);
  EXPECT_NE(findByText(window(), "Ghost's Codes"), nullptr);
  EXPECT_NE(findByText(window(), "GHOST-0001"), nullptr);
  EXPECT_NE(findByText(window(), "yesterday"), nullptr);
}

TEST_F(AvatarCodesTest, TakesTheLastEntryOfItsAvatarFromAReload) {
  injectFault(
      "api", "GET", "/portal/codes", 200,
      R"([{"id":103,"name":"Old Drake","codes":[],"count":0},)"
      R"({"id":103,"name":"New Drake","codes":[{"id":5,"code":"X-1","created":"c","used":true,"user":""}],"count":1}])");
  openPage(entryOf(103));
  ASSERT_TRUE(waitForText("New Drake's Codes"));
  ASSERT_TRUE(waitForText("X-1"));
  EXPECT_TRUE(cardSaysUsed("X-1"));
  EXPECT_EQ(findByText(window(), kUsedCode), nullptr);
}

TEST_F(AvatarCodesTest, ALongListBuildsOnlyTheCardsNearTheView) {
  engine::Json codes = engine::Json::array();
  for (int i = 0; i < 1000; ++i) {
    codes.push_back(
        {{"id", i}, {"code", "LONG-" + std::to_string(i)}, {"created", "c"}, {"used", i % 2 == 0}, {"user", ""}});
  }
  const engine::Json list = engine::Json::array({{{"id", 103}, {"name", "Drake"}, {"codes", codes}, {"count", 1000}}});
  injectFault("api", "GET", "/portal/codes", 200, engine::writeJson(list));
  openPage(entryOf(103), 1000);
  ASSERT_TRUE(waitForText("LONG-0"));
  auto* grid = findByType<CardGrid>(window());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->count(), 1000u);
  EXPECT_LT(grid->builtCount(), 100u);
  EXPECT_EQ(findByText(window(), "LONG-999"), nullptr);
  // Resetting one of them still works on the record it shows.
  ASSERT_TRUE(activate(buttonOn("LONG-0", "Reset")));
  ASSERT_TRUE(runUntil([&] { return requestsTo("api", "POST", "/portal/codes").size() == 1; }));
  EXPECT_EQ(requestsTo("api", "POST", "/portal/codes").front().body, R"({"id":0,"reset":true})");
}

TEST_F(AvatarCodesTest, ViewOpensTheCodeAndComingBackReloads) {
  openPage(entryOf(103), 1000);
  ASSERT_TRUE(activate(buttonOn(kUsedCode, "View")));
  ASSERT_TRUE(runUntil([&] { return dynamic_cast<LookupCodeScreen*>(navigator().top()) != nullptr; }));
  ASSERT_TRUE(waitForText("Id: 5"));
  EXPECT_NE(findByText(window(), "Avatar: Cinder Drake"), nullptr);
  // Reset on the lookup page, then back: the list shows the service's state.
  press("Reset");
  ASSERT_TRUE(runUntil([&] { return !storedCode(kUsedCode).used; }));
  ASSERT_TRUE(navigator().maybePop());
  waitForListings(2);
  EXPECT_EQ(lastLimit(), "limit=1000");
  EXPECT_FALSE(cardSaysUsed(kUsedCode));
  EXPECT_EQ(backs_, 0);
}

TEST_F(AvatarCodesTest, LeavingRunsOnBackAndLateReloadsChangeNothing) {
  AvatarCodes* page = openPage(entryOf(103));
  EXPECT_NE(page, nullptr);
  standin::Fault hold;
  hold.service = "api";
  hold.method = "GET";
  hold.pathPattern = "/portal/codes";
  hold.delayMs = 200;
  standIn_.faults().add(hold);
  press("Refresh");
  ASSERT_TRUE(runUntil([&] { return standIn_.faults().faults().front().hits == 1; }));
  ASSERT_TRUE(navigator().maybePop());
  EXPECT_EQ(backs_, 1);
  // A listing held as long comes back after the page's.
  runToEnd(Code::getCodes(0));
  drainPending();
  EXPECT_EQ(navigator().depth(), 1u);
  EXPECT_EQ(backs_, 1);
}

TEST_F(AvatarCodesTest, GoingBackMakesTheCodesPageReload) {
  show(std::make_unique<CodesScreen>());
  waitForListings(1);
  ASSERT_TRUE(activate(buttonOn("Pixel Moth", "View")));
  ASSERT_TRUE(waitForText("Pixel Moth's Codes"));
  waitForListings(2);
  ASSERT_TRUE(navigator().maybePop());
  waitForListings(3);
  EXPECT_EQ(lastLimit(), "limit=50");
}

}  // namespace
}  // namespace vorn::test
