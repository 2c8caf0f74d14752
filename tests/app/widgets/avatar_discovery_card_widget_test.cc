/*
 * Puts avatar discovery cards into the fixture's host box and checks their colours, clicks,
 * accessible texts, size and the addresses they agree to open. Cards are added through one helper
 * that packs, shows and settles them before a test looks at them. A click then ends in the
 * fixture's URL opener, in the callback given to the card, or nowhere. The fixture owns the cards,
 * so a test can clear them between cases.
 */
#include "app/widgets/avatar_discovery_card_widget.h"

#include <atkmm/object.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/theme.h"
#include "app/widgets/thumbnail_fixture.h"
#include "support/theme_scope.h"

namespace vorn::test {
namespace {

// Gives the avatar the same id and name as the cards that carry a code, so the cases differ only
// in the code's text and its used flag.
VrcCode codeOf(const std::string& text, bool used) {
  VrcCode code;
  code.code = text;
  code.used = used;
  code.avatar.id = 101;
  code.avatar.name = "Aurora Fox";
  return code;
}

class AvatarDiscoveryCardTest : public ThumbnailTest {
 protected:
  void TearDown() override {
    // The cards are packed into the host's box, so they go before the base class takes its own
    // part down.
    cards_.clear();
    ThumbnailTest::TearDown();
  }

  AvatarDiscoveryCard& add(std::unique_ptr<AvatarDiscoveryCard> card) {
    cards_.push_back(std::move(card));
    // Aligned to the start, a card takes its natural width rather than whatever width the box has
    // to give.
    cards_.back()->set_halign(Gtk::ALIGN_START);
    host_->box().pack_start(*cards_.back(), Gtk::PACK_SHRINK);
    cards_.back()->show();
    // Callers read sizes and send clicks straight after this, so the card is settled first.
    settle(*cards_.back());
    return *cards_.back();
  }

  std::vector<std::unique_ptr<AvatarDiscoveryCard>> cards_;
  std::vector<std::string> opened_;
};

// The name and the badge keep the theme's colours for what lies on a
// picture, also while the page beneath a dialog is insensitive.
TEST_F(AvatarDiscoveryCardTest, TheNameAndTheBadgeKeepTheirColoursOnThePicture) {
  ThemeScope theme(GlobalTheme::seedColor);
  struct Case {
    std::string name;
    std::optional<VrcCode> code;
    std::string badgeName;
    std::string badgeColour;
    bool sensitive;
  };
  const std::vector<Case> cases = {
      {"store page", std::nullopt, "Store page", "rgb(255,255,255)", true},
      {"store page, insensitive", std::nullopt, "Store page", "rgb(255,255,255)", false},
      {"unused code", codeOf("FREE-1", false), "Ready to upload", "rgb(105,240,174)", true},
      {"unused code, insensitive", codeOf("FREE-1", false), "Ready to upload", "rgb(105,240,174)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AvatarDiscoveryCard& card =
        add(std::make_unique<AvatarDiscoveryCard>("Aurora Fox", 101, std::nullopt, c.code, [](const VrcCode&) {}));
    // Insensitivity passes down from the card to its children, as it would from a page beneath a
    // dialog, so the badge and the name need no setting of their own.
    card.set_sensitive(c.sensitive);
    Gtk::Widget* badge = findByAccessibleName(card, c.badgeName);
    Gtk::Widget* name = findByText(card, "Aurora Fox");
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(name, nullptr);
    // Colours are looked up for the widget's current state flags. A lookup for the normal state
    // would give the same answer in the insensitive cases and prove nothing about them.
    auto badgeStyle = badge->get_style_context();
    EXPECT_EQ(std::string(badgeStyle->get_color(badge->get_state_flags()).to_string()), c.badgeColour);
    const Gdk::RGBA disc = badgeStyle->get_background_color(badge->get_state_flags());
    EXPECT_EQ(std::string(disc.to_string()), "rgba(0,0,0,0.55)");
    EXPECT_EQ(std::string(name->get_style_context()->get_color(name->get_state_flags()).to_string()),
              "rgb(255,255,255)");
  }
}

TEST_F(AvatarDiscoveryCardTest, ATapDoesWhatTheInputsSay) {
  struct Case {
    std::string name;
    std::optional<std::string> url;
    std::optional<VrcCode> code;
    std::vector<std::string> opened;
    std::vector<std::string> codesOpened;
    std::string badgeIcon;
  };
  const std::string store = standIn_.siteBase() + "/store/aurora-fox";
  // An empty url counts as none: with "" and USED-1 the tap goes to the code. With both a url and
  // FREE-2 only the url is opened, yet the badge icon still follows the code. A url that is not a
  // web address opens nothing.
  const std::vector<Case> cases = {
      {"store page", store, std::nullopt, {store}, {}, "send-to-symbolic"},
      {"no url", std::nullopt, std::nullopt, {}, {}, "send-to-symbolic"},
      {"empty url", "", std::nullopt, {}, {}, "send-to-symbolic"},
      {"unused code", std::nullopt, codeOf("FREE-1", false), {}, {"FREE-1"}, "document-send-symbolic"},
      {"used code", "", codeOf("USED-1", true), {}, {"USED-1"}, "help-about-symbolic"},
      {"a url wins over the code", store, codeOf("FREE-2", false), {store}, {}, "document-send-symbolic"},
      {"not a web address", "file:///etc/passwd", std::nullopt, {}, {}, "send-to-symbolic"},
      {"custom scheme", "steam://run/1", std::nullopt, {}, {}, "send-to-symbolic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> codesOpened;
    // The callback keeps a reference to this round's codesOpened, so the card must not outlive the
    // round.
    AvatarDiscoveryCard& card = add(std::make_unique<AvatarDiscoveryCard>(
        "Aurora Fox", 101, c.url, c.code, [&codesOpened](const VrcCode& code) { codesOpened.push_back(code.code); }));
    // The opener's list grows over the whole test. Only the entries past this count belong to the
    // current case.
    const std::size_t openedBefore = urlOpener_->opened().size();
    sendClick(card);
    drainPending();
    std::vector<std::string> opened(urlOpener_->opened().begin() + openedBefore, urlOpener_->opened().end());
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(codesOpened, c.codesOpened);
    EXPECT_EQ(card.badgeIcon(), c.badgeIcon);
    // A card that does something is a keyboard control named by the avatar.
    const bool acts = (c.url && !c.url->empty()) || c.code;
    EXPECT_EQ(card.clickable(), acts);
    EXPECT_EQ(card.get_can_focus(), acts);
    EXPECT_EQ(accessibleName(card), "Aurora Fox");
    // Destroys the card while codesOpened still exists, and leaves the box empty for the next
    // case.
    cards_.clear();
  }
}

TEST_F(AvatarDiscoveryCardTest, CardsOfOneAvatarAreToldApartByTheirCode) {
  // Both cards have the same accessible name, so the description and the tooltip are what set them
  // apart.
  AvatarDiscoveryCard& first = add(std::make_unique<AvatarDiscoveryCard>(
      "Aurora Fox", 101, std::nullopt, codeOf("FREE-1", false), [](const VrcCode&) {}));
  AvatarDiscoveryCard& second = add(std::make_unique<AvatarDiscoveryCard>(
      "Aurora Fox", 101, std::nullopt, codeOf("USED-1", true), [](const VrcCode&) {}));
  AvatarDiscoveryCard& store = add(std::make_unique<AvatarDiscoveryCard>("Aurora Fox", 101, std::nullopt));
  auto description = [](Gtk::Widget& widget) { return std::string(widget.get_accessible()->get_description()); };
  EXPECT_EQ(description(first), "Code FREE-1, ready to upload");
  EXPECT_EQ(description(second), "Code USED-1, used");
  // The badge repeats its card's description, so it tells the same code when it is reached on its
  // own.
  EXPECT_EQ(description(first.badgeButton()), description(first));
  EXPECT_EQ(description(second.badgeButton()), description(second));
  EXPECT_EQ(first.get_tooltip_text(), "FREE-1");
  EXPECT_EQ(second.get_tooltip_text(), "USED-1");
  // A store card has no code to tell.
  EXPECT_EQ(description(store), "");
  EXPECT_EQ(store.get_tooltip_text(), "");
}

TEST_F(AvatarDiscoveryCardTest, TheBadgeDoesNothingWhenPressed) {
  AvatarDiscoveryCard& card = add(std::make_unique<AvatarDiscoveryCard>(
      "Aurora Fox", 101, standIn_.siteBase() + "/store/aurora-fox", std::nullopt, nullptr));
  // The card has a url that a tap on the card itself would open, so an empty opener shows that the
  // press on the badge did not pass through to the card.
  sendClick(card.badgeButton());
  drainPending();
  EXPECT_TRUE(urlOpener_->opened().empty());
  EXPECT_FALSE(card.badgeButton().get_can_focus());
}

TEST_F(AvatarDiscoveryCardTest, TheCardIsThreeHundredHighWithItsPictureBehind) {
  AvatarDiscoveryCard& card =
      add(std::make_unique<AvatarDiscoveryCard>("A very long avatar name that cannot fit", 101, std::nullopt));
  // 300 × 300 with the card's margin of 4 all round.
  EXPECT_EQ(card.get_allocated_width(), 292);
  EXPECT_EQ(card.get_allocated_height(), 292);
  // The picture arrives after the layout, so the test waits for it before comparing its address
  // and size.
  ASSERT_TRUE(runUntil([&] { return card.image().state() == AvatarImage::State::image; }));
  EXPECT_EQ(card.image().address(), standIn_.cdnBase() + "/uploader/avatar/101/thumbnail.png");
  // The picture fills the whole card: 300 less 4 on either side is 292, both ways.
  EXPECT_EQ(card.image().get_allocated_width(), 292);
  EXPECT_EQ(card.image().get_allocated_height(), 292);
  // The name is scaled down until it fits inside the card.
  EXPECT_LE(card.nameLabel().get_allocated_width(), 292);
  // The label keeps the full text, so the name is fitted by scaling and not by cutting the string.
  EXPECT_EQ(card.nameLabel().get_text(), "A very long avatar name that cannot fit");
}

TEST(AvatarDiscoveryCardUrlTest, OnlyWebAddressesAreOpened) {
  struct Case {
    std::string url;
    bool openable;
  };
  const std::vector<Case> cases = {
      {"https://store.example/aurora", true},
      {"http://127.0.0.1:8793/store/x", true},
      {"HTTPS://STORE.EXAMPLE/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"steam://run/1", false},
      {"https://", false},
      {"store.example/aurora", false},
      {"", false},
  };
  // The url is printed on a mismatch, since the loop goes on through the other cases.
  for (const Case& c : cases) EXPECT_EQ(AvatarDiscoveryCard::isOpenableUrl(c.url), c.openable) << c.url;
}

}  // namespace
}  // namespace vorn::test
