// The upload page in a shown window against the stand-in: the list of the
// buyer's codes, its reloads, the redeem sheet with its validation, and
// codes that must reach the service as one path segment.
#include "app/screens/user/upload/upload_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/constants.h"
#include "app/screens/user/upload/buyer_screen_fixture.h"
#include "app/widgets/material_refresh.h"

namespace vorn::test {
namespace {

constexpr const char* kEmpty = "Field cannot be empty";
constexpr const char* kRefused = "Unable to redeem code";

class UploadScreenTest : public BuyerScreenTest {
 protected:
  void SetUp() override {
    BuyerScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    signInBuyer();
  }

  // Opens the page and waits for its first load to finish.
  UploadScreen* openPage() {
    UploadScreen* page = show(std::make_unique<UploadScreen>());
    loaded(1);
    return page;
  }
  // Waits until the page has asked for the list `count` times in all and
  // the indicator is gone.
  void loaded(std::size_t count) {
    ASSERT_TRUE(runUntil([&] { return apiCalls("POST", "/codes") == count && !refresh().refreshing(); }));
    drainPending();
  }
  MaterialRefresh& refresh() {
    auto* found = findByType<MaterialRefresh>(window(), Visibility::all);
    if (found == nullptr) throw std::runtime_error("no refresh wrapper");
    return *found;
  }

  void openSheet() {
    if (findByAccessibleName(window(), "Redeem code") == nullptr) press("Show options");
    press("Redeem code");
    ASSERT_TRUE(runUntil([&] { return findEntry(window(), "Code") != nullptr; }));
  }
  bool sheetOpen() { return navigator().openDialogs() == 1; }
  std::optional<std::string> fieldError() { return field("Code").error(); }
};

TEST_F(UploadScreenTest, AnEmptyListShowsTheHelpColumn) {
  openPage();
  EXPECT_NE(findByText(window(), "No codes!"), nullptr);
  // The icons in the help line are named by their look for screen readers.
  EXPECT_NE(findByAccessibleName(window(), "three dots"), nullptr);
  EXPECT_NE(findByAccessibleName(window(), "plus"), nullptr);
  for (const char* line : {"You can redeem them via the '", "' and '", "' buttons", "Cant find your code?",
                           "check your email junk/spam"}) {
    EXPECT_NE(findByText(window(), line), nullptr) << line;
  }
}

TEST_F(UploadScreenTest, ListsTheBuyersCodesInTheServicesOrder) {
  addCode("PLAIN-AURO-1", kAurora, Holder::buyer);
  addCode("PLAIN-DRAK-2", kDrake, Holder::buyer, true);
  addCode("OTHER-AURO-3", kAurora, Holder::someoneElse);
  std::shared_ptr<VrcCodeState> codes = vrcCodeStateProvider().acquire();
  openPage();

  ASSERT_EQ(codes->codes().size(), 2u);
  EXPECT_EQ(codes->codes()[0].code, "PLAIN-AURO-1");
  EXPECT_EQ(codes->codes()[1].code, "PLAIN-DRAK-2");
  EXPECT_TRUE(waitForText(kAuroraName));
  EXPECT_TRUE(waitForText(kDrakeName));
  EXPECT_EQ(findByText(window(), "No codes!"), nullptr);
}

TEST_F(UploadScreenTest, RefreshAndAPullReloadTheList) {
  openPage();
  addCode("PLAIN-AURO-1", kAurora, Holder::buyer);
  press("Show options");
  press("Refresh");
  loaded(2);
  EXPECT_TRUE(waitForText(kAuroraName));

  // A pull on the short help column still reaches the refresh.
  addCode("PLAIN-DRAK-2", kDrake, Holder::buyer);
  // Two wheel steps down at the top pull past the threshold.
  refresh().onScrollStep(-1, 1, false);
  refresh().onScrollStep(-1, 2, false);
  loaded(3);
  EXPECT_TRUE(waitForText(kDrakeName));
}

TEST_F(UploadScreenTest, AFailedLoadKeepsTheListAndARefusedOneEmptiesIt) {
  addCode("PLAIN-AURO-1", kAurora, Holder::buyer);
  std::shared_ptr<VrcCodeState> codes = vrcCodeStateProvider().acquire();
  openPage();
  ASSERT_TRUE(waitForText(kAuroraName));

  injectFault("api", "POST", "/codes", 200, "[{\"id\":1}]");
  press("Show options");
  press("Refresh");
  loaded(2);
  EXPECT_EQ(codes->codes().size(), 1u);
  EXPECT_TRUE(waitForText(kAuroraName));

  standIn_.faults().clear();
  injectFault("api", "POST", "/codes", 500);
  press("Refresh");
  loaded(3);
  EXPECT_TRUE(waitForText("No codes!"));
}

TEST_F(UploadScreenTest, RedeemWithAnEmptyFieldSendsNothing) {
  openPage();
  openSheet();
  press("Redeem");
  EXPECT_EQ(fieldError(), kEmpty);
  drainPending();
  for (const auto& request : requestsTo("api")) EXPECT_NE(request.path.rfind("/redeem", 0), 0u) << request.path;
  EXPECT_TRUE(sheetOpen());
}

TEST_F(UploadScreenTest, ARefusedRedeemSaysSoUntilTheNextAttempt) {
  openPage();
  openSheet();
  typeInto(entry("Code"), "NO-SUCH-CODE");
  press("Redeem");
  ASSERT_TRUE(runUntil([&] { return fieldError() == kRefused; }));
  EXPECT_TRUE(sheetOpen());
  EXPECT_EQ(entry("Code").get_text(), "NO-SUCH-CODE");

  // Typing leaves the message; the next attempt clears it before it is
  // validated, so an emptied field now says it is empty.
  typeInto(entry("Code"), "");
  drainPending();
  EXPECT_EQ(fieldError(), kRefused);
  press("Redeem");
  EXPECT_EQ(fieldError(), kEmpty);
}

TEST_F(UploadScreenTest, DotCodesAreRefusedAsAnUnknownCodeWithoutARequest) {
  openPage();
  openSheet();
  for (const char* code : {".", ".."}) {
    SCOPED_TRACE(code);
    typeInto(entry("Code"), code);
    press("Redeem");
    ASSERT_TRUE(runUntil([&] { return fieldError() == kRefused; }));
    EXPECT_TRUE(sheetOpen());
  }
  for (const auto& request : requestsTo("api")) EXPECT_NE(request.path.rfind("/redeem", 0), 0u) << request.path;
}

TEST_F(UploadScreenTest, ACodeHeldByAnotherBuyerIsRefused) {
  addCode("OTHER-AURO-3", kAurora, Holder::someoneElse);
  openPage();
  openSheet();
  typeInto(entry("Code"), "OTHER-AURO-3");
  press("Redeem");
  ASSERT_TRUE(runUntil([&] { return fieldError() == kRefused; }));
}

TEST_F(UploadScreenTest, ARedeemedCodeIsListedAndTheSheetClosesEmpty) {
  addCode("FREE-AURO-9", kAurora);
  openPage();
  openSheet();
  typeInto(entry("Code"), "FREE-AURO-9");
  press("Redeem");
  ASSERT_TRUE(runUntil([&] { return !sheetOpen(); }));
  loaded(2);
  EXPECT_TRUE(waitForText(kAuroraName));
  EXPECT_EQ(standIn_.state().codeByText("FREE-AURO-9")->redeemedBy, kBuyerId);

  // The field was emptied with the form: the sheet opens empty again.
  openSheet();
  EXPECT_EQ(entry("Code").get_text(), "");
  EXPECT_EQ(fieldError(), std::nullopt);
}

TEST_F(UploadScreenTest, EnterInTheFieldRedeemsAndCloseKeepsTheText) {
  addCode("FREE-AURO-9", kAurora);
  openPage();
  openSheet();
  typeInto(entry("Code"), "FREE");
  press("Close");
  ASSERT_TRUE(runUntil([&] { return !sheetOpen(); }));
  openSheet();
  EXPECT_EQ(entry("Code").get_text(), "FREE");

  typeInto(entry("Code"), "FREE-AURO-9");
  ASSERT_TRUE(activate(entry("Code")));
  ASSERT_TRUE(runUntil([&] { return !sheetOpen(); }));
  EXPECT_EQ(apiCalls("POST", "/redeem/FREE-AURO-9"), 1u);
}

// Whatever the code holds, it is one path segment, sent exactly as typed.
TEST_F(UploadScreenTest, TheCodeReachesTheServiceAsOnePathSegment) {
  struct Case {
    std::string code;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"A/B", "/redeem/A%2FB"},           {"WHAT?X=1", "/redeem/WHAT%3FX%3D1"},
      {"HASH#TAG", "/redeem/HASH%23TAG"}, {"Ключ-ü", "/redeem/%D0%9A%D0%BB%D1%8E%D1%87-%C3%BC"},
      {"SPACE ", "/redeem/SPACE%20"},     {"100%", "/redeem/100%25"},
  };
  for (const Case& c : cases) addCode(c.code, kAurora);
  openPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    openSheet();
    typeInto(entry("Code"), c.code);
    press("Redeem");
    ASSERT_TRUE(runUntil([&] { return !sheetOpen() || fieldError() == kRefused; }));
    EXPECT_FALSE(sheetOpen());
    ASSERT_EQ(apiCalls("POST", c.path), 1u);
    EXPECT_EQ(standIn_.state().codeByText(c.code)->redeemedBy, kBuyerId);
  }
}

TEST_F(UploadScreenTest, APageLeftBeforeItsListArrivesChangesNothing) {
  addCode("PLAIN-AURO-1", kAurora, Holder::buyer);
  std::shared_ptr<VrcCodeState> codes = vrcCodeStateProvider().acquire();
  holdRequests("POST", "/codes");
  show(std::make_unique<UploadScreen>());
  ASSERT_TRUE(runUntil([&] { return apiCalls("POST", "/codes") == 1; }));

  newWindow();
  releaseHeldAndSettle();
  EXPECT_TRUE(codes->codes().empty());
}

}  // namespace
}  // namespace vorn::test
