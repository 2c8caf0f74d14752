// The buyer's whole road through the program against the stand-in: sign in
// to VRChat from the profile page, redeem a code in the upload page's sheet,
// open its card, accept the terms, start the upload and see the avatar
// uploaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/screens/main_screen.h"
#include "app/screens/user/upload/buyer_screen_fixture.h"
#include "app/screens/user/upload/publishing_screen.h"
#include "app/screens/user/upload/uploading_screen.h"
#include "app/widgets/avatar_discovery_card_widget.h"
#include "engine/ui/navigation_rail.h"

namespace vorn::test {
namespace {

class BuyerRoadTest : public BuyerScreenTest {
 protected:
  engine::NavigationRail& rail() {
    auto* found = findByType<engine::NavigationRail>(window(), Visibility::all);
    if (found == nullptr) throw std::runtime_error("no rail");
    return *found;
  }
  void choose(const std::string& label) {
    for (std::size_t i = 0; Gtk::Button* item = rail().item(i); ++i) {
      if (accessibleName(*item) == label) {
        ASSERT_TRUE(activate(*item));
        return;
      }
    }
    FAIL() << "no destination " << label;
  }
};

TEST_F(BuyerRoadTest, FromSignInToTheUploadedAvatar) {
  addCode("ROAD-DRAK-1", kDrake);
  show(std::make_unique<MainScreen>());
  ASSERT_TRUE(runUntil([] { return VrcUser::instance().loaded; }));

  // Sign in to VRChat from the profile chooser.
  choose("Profile");
  press("VRC Login");
  ASSERT_TRUE(waitForText("VrChat Login"));
  typeInto(entry("Username or email"), kBuyerName);
  typeInto(entry("Password"), kBuyerPassword);
  press("Login");
  ASSERT_TRUE(waitForText(std::string("Logged in as: ") + kBuyerDisplayName));
  ASSERT_TRUE(navigator().maybePop());

  // The upload page: no codes yet; redeem one in the sheet.
  ASSERT_TRUE(runUntil([&] { return rail().item(3) != nullptr; }));
  choose("Upload");
  ASSERT_TRUE(waitForText("No codes!"));
  press("Show options");
  press("Redeem code");
  ASSERT_TRUE(runUntil([&] { return findEntry(window(), "Code") != nullptr; }));
  typeInto(entry("Code"), "ROAD-DRAK-1");
  press("Redeem");
  AvatarDiscoveryCard* redeemed = nullptr;
  ASSERT_TRUE(runUntil([&] { return (redeemed = findByType<AvatarDiscoveryCard>(window())) != nullptr; }));
  AvatarDiscoveryCard& card = *redeemed;
  EXPECT_EQ(card.name(), kDrakeName);
  const std::string unusedBadge = card.badgeIcon();
  EXPECT_EQ(navigator().openDialogs(), 0u);

  // Its card opens the publish page; the terms box lets the upload start.
  ASSERT_TRUE(activate(card));
  auto* publish = dynamic_cast<PublishScreen*>(navigator().top());
  ASSERT_NE(publish, nullptr);
  ASSERT_TRUE(runUntil([&] { return !publish->loading(); }));
  ASSERT_TRUE(waitForText(std::string(kDrakeName) + " by demo-creator"));
  press("You agree to Vrchats ");
  drainPending();
  press("Start upload");
  ASSERT_TRUE(runUntil([&] { return dynamic_cast<UploadingScreen*>(navigator().top()) != nullptr; }));

  // The run ends back on the publish page, which now says it is done.
  ASSERT_TRUE(runUntil([&] { return navigator().top() == publish; }));
  ASSERT_TRUE(waitForText("Avatar has been uploaded"));
  EXPECT_EQ(findByText(window(), "Start upload"), nullptr);
  ASSERT_EQ(standIn_.state().publishedAvatars.size(), 1u);
  const standin::CodeRecord* spent = standIn_.state().codeByText("ROAD-DRAK-1");
  ASSERT_NE(spent, nullptr);
  EXPECT_TRUE(spent->used);

  // Back on the upload page, the card marks the code as used.
  ASSERT_TRUE(navigator().maybePop());
  ASSERT_TRUE(runUntil([&] {
    auto* shown = findByType<AvatarDiscoveryCard>(window());
    return shown != nullptr && shown->badgeIcon() != unusedBadge;
  }));
}

}  // namespace
}  // namespace vorn::test
