// Fault soak of the code reset, on the creator's avatar codes page: the
// creator resets the used code (its card's "Reset") or every code of the
// avatar ("Reset all codes"), in turns; a fault catches the reset or the
// reload that follows it. A run ends when the page has nothing left under
// way and its indicator is idle; the outcome is what the service holds.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/models/api/code.h"
#include "app/reliability/fault_soak_fixture.h"
#include "app/screens/creator/codes/avatar_codes_screen.h"
#include "app/widgets/material_refresh.h"
#include "engine/ui/card.h"

namespace vorn::test {
namespace {

constexpr std::int64_t kDrake = 103;
constexpr const char* kUsedCode = "DRAK-USED-0005";

class CodeResetFaultSoakTest : public FaultSoakTest {
 protected:
  void SetUp() override {
    FaultSoakTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    signInCreator();
  }

  bool idle() {
    auto* refresh = findByType<MaterialRefresh>(page_->widget(), Visibility::all);
    return page_->tasks().pending() == 0 && refresh != nullptr && !refresh->refreshing();
  }

  // The "Reset" button on the card of `code`.
  Gtk::Widget* resetOn(const std::string& code) {
    for (Gtk::Widget* shown : findAllByText(window(), code)) {
      for (Gtk::Widget* widget = shown; widget != nullptr; widget = widget->get_parent()) {
        if (auto* card = dynamic_cast<engine::Card*>(widget)) return findByText(*card, "Reset");
      }
    }
    return nullptr;
  }

  // The code used again; the avatar's codes page open and loaded.
  void prepare() {
    standIn_.state().codeByText(kUsedCode)->used = true;
    newWindow();
    show(std::make_unique<SoakBasePage>());
    std::shared_ptr<AvatarCodeList> drake;
    for (std::shared_ptr<AvatarCodeList>& avatar : runToEnd(Code::getCodes(0))) {
      if (avatar->id == kDrake) drake = avatar;
    }
    ASSERT_NE(drake, nullptr);
    AvatarCodes::open(
        navigator(), drake, [] {}, 50);
    page_ = dynamic_cast<AvatarCodes*>(navigator().top());
    ASSERT_NE(page_, nullptr);
    ASSERT_TRUE(runUntilSettled([&] { return requestsTo("api", "GET", "/portal/codes").size() == 2 && idle(); }));
    ASSERT_TRUE(runUntil([&] { return resetOn(kUsedCode) != nullptr; }));
  }

  std::optional<std::string> reset(int run) {
    if (run % 2 == 0) {
      press("Reset all codes");
    } else {
      Gtk::Widget* button = resetOn(kUsedCode);
      EXPECT_NE(button, nullptr);
      if (button == nullptr || !activate(*button)) return "no reset button";
    }
    if (!runUntilSettled([&] { return idle(); })) return std::nullopt;
    return standIn_.state().codeByText(kUsedCode)->used ? "not reset" : "reset";
  }

  AvatarCodes* page_ = nullptr;
};

TEST_F(CodeResetFaultSoakTest, DISABLED_EveryRunEndsAndMemoryStaysFlat) {
  soak(
      "code reset", {{"api", 2}}, [&](int) { prepare(); }, [&](int run) { return reset(run); }, "reset");
}

}  // namespace
}  // namespace vorn::test
