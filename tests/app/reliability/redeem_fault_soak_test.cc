// Fault soak of the redeem, on the upload page's redeem sheet: the signed-in
// buyer redeems a free code; a fault catches the redeem or the reload of
// the buyer's codes that follows it. A run ends when the sheet has closed
// and the list is reloaded (redeemed), the field says the code was refused,
// or the page has nothing left under way (a failed request, no message).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/reliability/fault_soak_fixture.h"
#include "app/screens/user/upload/upload_screen.h"
#include "app/widgets/material_refresh.h"

namespace vorn::test {
namespace {

constexpr const char* kCode = "SOAK-AURO-0001";
constexpr const char* kRefused = "Unable to redeem code";

class RedeemFaultSoakTest : public FaultSoakTest {
 protected:
  void SetUp() override {
    FaultSoakTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    signInBuyer();
    standin::CodeRecord code;
    code.id = standIn_.state().nextCodeId++;
    code.code = kCode;
    code.avatarId = 101;
    code.created = "2024-06-01T10:00:00.000Z";
    standIn_.state().codes.push_back(code);
  }

  bool sheetOpen() { return navigator().openDialogs() == 1; }
  bool idle() {
    auto* refresh = findByType<MaterialRefresh>(page_->widget(), Visibility::all);
    return page_->tasks().pending() == 0 && refresh != nullptr && !refresh->refreshing();
  }

  // The code free again; the upload page loaded, its sheet open.
  void prepare() {
    standin::CodeRecord* code = standIn_.state().codeByText(kCode);
    code->redeemedBy.clear();
    code->used = false;
    newWindow();
    page_ = show(std::make_unique<UploadScreen>());
    ASSERT_TRUE(runUntilSettled([&] { return requestsTo("api", "POST", "/codes").size() == 1 && idle(); }));
    if (findByAccessibleName(window(), "Redeem code") == nullptr) press("Show options");
    press("Redeem code");
    ASSERT_TRUE(runUntil([&] { return findEntry(window(), "Code") != nullptr; }));
  }

  std::optional<std::string> redeem() {
    typeInto(entry("Code"), kCode);
    press("Redeem");
    if (!runUntilSettled([&] { return !sheetOpen() || field("Code").error() == kRefused || idle(); })) {
      return std::nullopt;
    }
    if (!sheetOpen()) {
      if (!runUntilSettled([&] { return idle(); })) return std::nullopt;
      // A status 200 is a redeem, whatever its body; an injected one never
      // reached the service.
      return standIn_.state().codeByText(kCode)->redeemedBy.empty() ? "closed on an injected 200" : "redeemed";
    }
    if (field("Code").error() == kRefused) return "refused";
    return "no message";
  }

  UploadScreen* page_ = nullptr;
};

TEST_F(RedeemFaultSoakTest, DISABLED_EveryRunEndsAndMemoryStaysFlat) {
  soak(
      "redeem", {{"api", 2}}, [&](int) { prepare(); }, [&](int) { return redeem(); }, "redeemed");
}

}  // namespace
}  // namespace vorn::test
