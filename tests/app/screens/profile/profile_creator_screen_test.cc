#include "app/screens/profile/profile_creator_screen.h"

#include <gtest/gtest.h>
#include <gtkmm/switch.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/screen_test_fixture.h"

namespace vorn::test {
namespace {

constexpr const char* kApiKey = "vk_demo_4f1c2e9a7b3d4c5e8f60718293a4b5c6";

class ProfileCreatorScreenTest : public ScreenTest {
 protected:
  void openPage() {
    show(std::make_unique<ProfileCreatorScreen>());
    ASSERT_TRUE(waitForText("Creator Login"));
  }
  void openSignedIn() {
    signInCreator();
    openPage();
    ASSERT_TRUE(waitForText("Active License"));
  }

  void signIn(const std::string& username, const std::string& password) {
    typeInto(entry("Username or email"), username);
    typeInto(entry("Password"), password);
    press("Login");
  }

  Gtk::Switch& chargeSwitch() {
    auto* found = findByType<Gtk::Switch>(window());
    if (found == nullptr) throw std::runtime_error("no switch");
    return *found;
  }

  // Presses the floating save button and waits for the sheet that answers.
  std::string saveAndWaitForSheet() {
    const std::size_t before = requestsTo("api", "POST", "/account").size();
    press("Save");
    EXPECT_TRUE(runUntil([&] { return requestsTo("api", "POST", "/account").size() == before + 1; }));
    for (const char* text : {"Saved", "Could not save your changes"}) {
      if (runUntil([&] { return navigator().openDialogs() == 1; }) && findByText(window(), text) != nullptr) {
        return text;
      }
    }
    return "";
  }
};

TEST_F(ProfileCreatorScreenTest, SignInOnThePage) {
  struct Case {
    std::string password;
    int faultStatus;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"wrong", 0, "Incorrect Username and/or Password"},
      {kCreatorPassword, 503, "Something went wrong"},
  };
  openPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    standIn_.faults().clear();
    if (c.faultStatus != 0) injectFault("api", "POST", "/login", c.faultStatus);
    signIn(kCreatorName, c.password);
    ASSERT_TRUE(runUntil([&] { return field("Password").error() == c.message; }));
    EXPECT_EQ(field("Username or email").error(), c.message);
  }
  standIn_.faults().clear();
  signIn(kCreatorName, kCreatorPassword);
  ASSERT_TRUE(waitForText("Active License"));
  EXPECT_NE(findByText(window(), "Registered: 2024-03-01T12:00:00.000Z"), nullptr);
  EXPECT_EQ(entry("Username").get_text(), kCreatorName);
  EXPECT_EQ(entry("Email").get_text(), "creator@vorn.invalid");
  EXPECT_EQ(entry("Api key").get_text(), kApiKey);
  EXPECT_EQ(entry("Gumroad").get_text(), "demo-seller");
  EXPECT_EQ(entry("Shopify").get_text(), "demo-shop.myshopify.invalid");
  EXPECT_NE(findByAccessibleName(window(), "Save"), nullptr);
}

TEST_F(ProfileCreatorScreenTest, AnInactiveAccountSaysSo) {
  standIn_.state().creators[0].active = false;
  signInCreator();
  openPage();
  ASSERT_TRUE(waitForText("Inactive"));
  EXPECT_EQ(findByText(window(), "Active License"), nullptr);
}

TEST_F(ProfileCreatorScreenTest, TheApiKeyShowsOnAClickAndHidesOnAClickElsewhere) {
  openSignedIn();
  Gtk::Entry& key = entry("Api key");
  settle(key);
  EXPECT_FALSE(key.get_visibility());
  EXPECT_EQ(key.get_invisible_char(), gunichar{0x2022});
  EXPECT_FALSE(key.get_editable());

  sendClick(key);
  ASSERT_TRUE(runUntil([&] { return key.get_visibility(); }));
  sendClick(key);
  drainPending();
  EXPECT_TRUE(key.get_visibility());

  Gtk::Widget* elsewhere = findByText(window(), "Registered: 2024-03-01T12:00:00.000Z");
  ASSERT_NE(elsewhere, nullptr);
  sendClick(*elsewhere);
  ASSERT_TRUE(runUntil([&] { return !key.get_visibility(); }));
  EXPECT_EQ(key.get_text(), kApiKey);
}

TEST_F(ProfileCreatorScreenTest, SaveSendsTheFieldsAndTheSwitch) {
  struct Case {
    std::string name;
    bool turnChargeOn;
    bool emptyEmail;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"untouched", false, false,
       R"({"username":"demo-creator","email":"creator@vorn.invalid","gumroad":"demo-seller",)"
       R"("shopify":"demo-shop.myshopify.invalid","charge":false})"},
      {"charge on", true, false,
       R"({"username":"demo-creator","email":"creator@vorn.invalid","gumroad":"demo-seller",)"
       R"("shopify":"demo-shop.myshopify.invalid","charge":true})"},
      {"email emptied", false, true,
       R"({"username":"demo-creator","gumroad":"demo-seller","shopify":"demo-shop.myshopify.invalid","charge":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.state().creators[0].charge = false;
    standIn_.state().creators[0].email = "creator@vorn.invalid";
    restart();
    openSignedIn();
    EXPECT_FALSE(chargeSwitch().get_active());
    if (c.turnChargeOn) {
      ASSERT_TRUE(activate(chargeSwitch()));
      // The switch slides over before it changes.
      ASSERT_TRUE(runUntil([] { return User::instance().charge; }));
      EXPECT_TRUE(chargeSwitch().get_active());
    }
    if (c.emptyEmail) typeInto(entry("Email"), "");
    EXPECT_EQ(saveAndWaitForSheet(), "Saved");
    EXPECT_EQ(requestsTo("api", "POST", "/account").back().body, c.body);
    EXPECT_EQ(standIn_.state().creators[0].email, "creator@vorn.invalid");
    EXPECT_EQ(standIn_.state().creators[0].charge, c.turnChargeOn);
    // A click on the sheet closes it.
    Gtk::Widget* sheet = findByText(window(), "Saved");
    ASSERT_NE(sheet, nullptr);
    settle(*sheet);
    sendClick(*sheet);
    ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  }
}

TEST_F(ProfileCreatorScreenTest, AnUnsavedChangeIsNotReportedAsSaved) {
  struct Case {
    std::string name;
    int status;
    bool drop;
  };
  const std::vector<Case> cases = {{"refused", 401, false}, {"failed", 0, true}};
  openSignedIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    injectFault("api", "POST", "/account", c.status, "", c.drop);
    EXPECT_EQ(saveAndWaitForSheet(), "Could not save your changes");
    EXPECT_EQ(findByText(window(), "Saved"), nullptr);
    navigator().maybePop();
    ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  }
}

TEST_F(ProfileCreatorScreenTest, EnterInAnEditableLineSaves) {
  openSignedIn();
  for (const char* label : {"Username", "Email", "Gumroad", "Shopify"}) {
    SCOPED_TRACE(label);
    const std::size_t before = requestsTo("api", "POST", "/account").size();
    entry(label).grab_focus();
    sendKey(window(), GDK_KEY_Return);
    ASSERT_TRUE(runUntil([&] { return findByText(window(), "Saved") != nullptr; }));
    EXPECT_EQ(requestsTo("api", "POST", "/account").size(), before + 1);
    navigator().maybePop();
    ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  }
  // Enter in the read-only key shows it and saves nothing.
  const std::size_t before = requestsTo("api", "POST", "/account").size();
  entry("Api key").grab_focus();
  sendKey(window(), GDK_KEY_Return);
  drainPending();
  EXPECT_EQ(requestsTo("api", "POST", "/account").size(), before);
}

TEST_F(ProfileCreatorScreenTest, ViewGumroadProductsOpensTheAuthorizationPage) {
  Settings pointed = settings();
  pointed.gumroadAuthorizeUrl = "https://gumroad.invalid/oauth/authorize";
  pointed.gumroadClientId = "client-42";
  overrideSettingsForTests(pointed);
  openSignedIn();
  press("View Gumroad products");
  ASSERT_TRUE(runUntil([&] { return urlOpener_->opened().size() == 1; }));
  EXPECT_EQ(urlOpener_->opened().front(), "https://gumroad.invalid/oauth/authorize?client_id=client-42&redirect_uri=" +
                                              standIn_.apiBase() + "/oauth/gumroad&scope=view_profile");
}

TEST_F(ProfileCreatorScreenTest, LogoutShowsTheLoginForm) {
  openSignedIn();
  press("Logout");
  ASSERT_TRUE(runUntil([&] { return findEntry(window(), "Password") != nullptr; }));
  EXPECT_FALSE(User::instance().loggedIn);
  EXPECT_EQ(findByText(window(), "Active License"), nullptr);
  EXPECT_EQ(findByAccessibleName(window(), "Save"), nullptr);
  EXPECT_EQ(entry("Username or email").get_text(), "");
}

// A desktop without a secret service: the sign-in works for this run and
// says, once, that it will not be remembered; signing out works too.
TEST_F(ProfileCreatorScreenTest, WithoutASecretServiceTheSignInWorksAndSaysItIsNotKept) {
  secrets_->setUnavailable(true);
  openPage();
  signIn(kCreatorName, kCreatorPassword);
  ASSERT_TRUE(waitForText("Active License"));
  ASSERT_TRUE(waitForText(kSessionOnly));
  EXPECT_TRUE(User::instance().loggedIn);
  EXPECT_FALSE(User::instance().session.empty());
  EXPECT_TRUE(secrets_->entries().empty());

  navigator().maybePop();
  ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  User::instance().announce();
  drainPending();
  EXPECT_EQ(findByText(window(), kSessionOnly), nullptr);

  press("Logout");
  ASSERT_TRUE(runUntil([&] { return findEntry(window(), "Password") != nullptr; }));
  EXPECT_FALSE(User::instance().loggedIn);
}

TEST_F(ProfileCreatorScreenTest, WithASecretServiceNothingIsSaidAboutIt) {
  openPage();
  signIn(kCreatorName, kCreatorPassword);
  ASSERT_TRUE(waitForText("Active License"));
  drainPending();
  EXPECT_EQ(findByText(window(), kSessionOnly), nullptr);
  EXPECT_EQ(navigator().openDialogs(), 0u);
}

}  // namespace
}  // namespace vorn::test
