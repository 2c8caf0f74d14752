// Fault soak of the avatar save, on the creator's edit page: the creator
// renames an avatar and presses "Save avatar details"; a fault catches the
// save. A run ends when the page has closed (saved) or has nothing left
// under way, still open with what was typed.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/api/avatar.h"
#include "app/reliability/fault_soak_fixture.h"
#include "app/screens/creator/avatars/edit_avatar_screen.h"

namespace vorn::test {
namespace {

constexpr std::int64_t kAvatarId = 102;

class AvatarSaveFaultSoakTest : public FaultSoakTest {
 protected:
  void SetUp() override {
    FaultSoakTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    signInCreator();
    for (Avatar& avatar : runToEnd(Avatar::getMyAvatars())) {
      if (avatar.id == kAvatarId) record_ = std::make_shared<Avatar>(std::move(avatar));
    }
    ASSERT_NE(record_, nullptr);
  }

  // The edit page open over a base page.
  void prepare() {
    newWindow();
    show(std::make_unique<SoakBasePage>());
    page_ = show(std::make_unique<AvatarEditScreen>(record_, [this] { ++saved_; }));
    settle(page_->widget());
    drainPending();
  }

  std::optional<std::string> save(int run) {
    const std::string name = "Soak " + std::to_string(run);
    const int savedBefore = saved_;
    typeInto(entry("Name"), name);
    press("Save avatar details");
    // Closed first: a closed page is not asked anything more.
    auto closed = [&] { return navigator().top() != page_; };
    if (!runUntilSettled([&] { return closed() || page_->tasks().pending() == 0; })) return std::nullopt;
    if (closed()) {
      EXPECT_EQ(saved_, savedBefore + 1);
      // A status 200 is a save, whatever its body; an injected one never
      // reached the service.
      return standIn_.state().avatars.at(kAvatarId).name == name ? "saved" : "closed on an injected 200";
    }
    EXPECT_EQ(entry("Name").get_text(), name);
    return "kept open";
  }

  std::shared_ptr<Avatar> record_;
  AvatarEditScreen* page_ = nullptr;
  int saved_ = 0;
};

TEST_F(AvatarSaveFaultSoakTest, DISABLED_EveryRunEndsAndMemoryStaysFlat) {
  soak(
      "avatar save", {{"api", 1}}, [&](int) { prepare(); }, [&](int run) { return save(run); }, "saved");
}

}  // namespace
}  // namespace vorn::test
