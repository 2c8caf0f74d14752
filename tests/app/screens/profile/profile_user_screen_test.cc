#include "app/screens/profile/profile_user_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/screens/screen_test_fixture.h"

namespace vorn::test {
namespace {

constexpr const char* kTitle = "Vrc Verification";
constexpr const char* kNoPermissionTitle = "Insufficient upload permissions";

class ProfileUserScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Verification by e-mail for an account that may not upload avatars.
    standIn_.state().vrcAccounts.push_back({"usr_mail-notag-0005",
                                            "buyer-mail-notag",
                                            "buyer-pass-5",
                                            "Mail Without Tag",
                                            {"system_trust_basic"},
                                            "emailOtp",
                                            "112233"});
  }

  void openPage() {
    show(std::make_unique<ProfileUserScreen>());
    ASSERT_TRUE(waitForText("VrChat Login"));
  }

  void signIn(const std::string& username, const std::string& password) {
    typeInto(entry("Username or email"), username);
    typeInto(entry("Password"), password);
    press("Login");
  }
};

TEST_F(ProfileUserScreenTest, SignsInWithoutVerification) {
  openPage();
  signIn(kBuyerName, kBuyerPassword);
  ASSERT_TRUE(waitForText(std::string("Logged in as: ") + kBuyerDisplayName));
  EXPECT_EQ(findEntry(window(), "Password"), nullptr);
  EXPECT_EQ(navigator().openDialogs(), 0u);
}

TEST_F(ProfileUserScreenTest, RefusedSignInsShowTheirMessageUnderTheFields) {
  struct Case {
    std::string username;
    std::string password;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"buyer-email", "wrong", "Username and/or Password incorrect"},
      {"buyer-notag", "buyer-pass-2", "You do not meet the required permissions to upload avatars"},
  };
  openPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.username);
    signIn(c.username, c.password);
    ASSERT_TRUE(runUntil([&] { return field("Password").error() == c.message; }));
    EXPECT_EQ(field("Username or email").error(), c.message);
    EXPECT_FALSE(VrcUser::instance().loggedIn);
  }
}

TEST_F(ProfileUserScreenTest, EmailVerificationCompletesTheSignIn) {
  openPage();
  signIn("buyer-email", "buyer-pass-1");
  ASSERT_TRUE(waitForText(kTitle));
  EXPECT_NE(findByText(window(), "your verification code has been sent to your email"), nullptr);
  EXPECT_NE(findByText(window(), "Resend code"), nullptr);

  // A refused code keeps the dialog open, silently.
  typeInto(entry("Code"), "999999");
  press("Verify");
  ASSERT_TRUE(
      runUntil([&] { return requestsTo("vrc", "POST", "/api/1/auth/twofactorauth/emailotp/verify").size() == 1; }));
  drainPending();
  ASSERT_TRUE(runUntil([&] { return findByText(window(), "Verify")->get_sensitive(); }));
  EXPECT_EQ(navigator().openDialogs(), 1u);
  EXPECT_EQ(field("Code").error(), std::nullopt);

  typeInto(entry("Code"), "123456");
  press("Verify");
  ASSERT_TRUE(waitForText("Logged in as: Email Buyer"));
  ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  EXPECT_EQ(findByText(window(), kTitle), nullptr);
  EXPECT_TRUE(VrcUser::instance().loggedIn);
}

TEST_F(ProfileUserScreenTest, AuthenticatorVerificationHasNoResend) {
  openPage();
  signIn("buyer-totp", "buyer-pass-3");
  ASSERT_TRUE(waitForText(kTitle));
  EXPECT_NE(findByText(window(), "please input your authentication code from your selected app"), nullptr);
  EXPECT_EQ(findByText(window(), "Resend code"), nullptr);
  typeInto(entry("Code"), "654321");
  press("Verify");
  ASSERT_TRUE(waitForText("Logged in as: Authenticator Buyer"));
  EXPECT_EQ(navigator().openDialogs(), 0u);
}

TEST_F(ProfileUserScreenTest, ResendCodeSignsInAgainWithoutTheOldCookie) {
  openPage();
  signIn("buyer-email", "buyer-pass-1");
  ASSERT_TRUE(waitForText(kTitle));
  const std::size_t before = requestsTo("vrc", "GET", "/api/1/auth/user").size();
  press("Resend code");
  ASSERT_TRUE(runUntil([&] { return requestsTo("vrc", "GET", "/api/1/auth/user").size() == before + 1; }));
  const standin::RecordedRequest resent = requestsTo("vrc", "GET", "/api/1/auth/user").back();
  EXPECT_EQ(resent.headers.count("cookie"), 0u);
  EXPECT_EQ(resent.headers.count("authorization"), 1u);
  EXPECT_EQ(navigator().openDialogs(), 1u);
}

TEST_F(ProfileUserScreenTest, AVerifiedAccountWithoutPermissionGetsTheNotice) {
  openPage();
  signIn("buyer-mail-notag", "buyer-pass-5");
  ASSERT_TRUE(waitForText(kTitle));
  typeInto(entry("Code"), "112233");
  press("Verify");
  ASSERT_TRUE(waitForText(kNoPermissionTitle));
  EXPECT_EQ(findByText(window(), kTitle), nullptr);
  EXPECT_NE(findByText(window(), "You require a higher rank in order to upload avatars"), nullptr);
  EXPECT_EQ(navigator().openDialogs(), 1u);
  press("Close");
  ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  EXPECT_FALSE(VrcUser::instance().loggedIn);
  EXPECT_NE(findEntry(window(), "Password"), nullptr);
}

TEST_F(ProfileUserScreenTest, LogoutReturnsToAnEmptyForm) {
  openPage();
  signIn(kBuyerName, kBuyerPassword);
  ASSERT_TRUE(waitForText(std::string("Logged in as: ") + kBuyerDisplayName));
  press("Logout");
  ASSERT_TRUE(runUntil([&] { return findEntry(window(), "Password") != nullptr; }));
  EXPECT_EQ(entry("Username or email").get_text(), "");
  EXPECT_EQ(entry("Password").get_text(), "");
  EXPECT_FALSE(VrcUser::instance().loggedIn);
  EXPECT_FALSE(isStored("vrc-cookie"));
}

// A desktop without a secret service: the sign-in, with its two-factor step,
// works for this run and says once that it will not be remembered.
TEST_F(ProfileUserScreenTest, WithoutASecretServiceTheSignInWorksAndSaysItIsNotKept) {
  secrets_->setUnavailable(true);
  openPage();
  signIn("buyer-email", "buyer-pass-1");
  ASSERT_TRUE(waitForText(kTitle));
  EXPECT_EQ(findByText(window(), kSessionOnly), nullptr);
  typeInto(entry("Code"), "123456");
  press("Verify");
  ASSERT_TRUE(waitForText("Logged in as: Email Buyer"));
  ASSERT_TRUE(waitForText(kSessionOnly));
  EXPECT_TRUE(VrcUser::instance().loggedIn);
  EXPECT_TRUE(secrets_->entries().empty());

  // Once: closing the notice and redrawing the page brings no second one.
  navigator().maybePop();
  ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  VrcUser::instance().announce();
  drainPending();
  EXPECT_EQ(findByText(window(), kSessionOnly), nullptr);

  // Signing out works too, and a new sign-in says it again.
  press("Logout");
  ASSERT_TRUE(waitForText("VrChat Login"));
  ASSERT_TRUE(runUntil([&] { return findEntry(window(), "Password") != nullptr; }));
  signIn(kBuyerName, kBuyerPassword);
  ASSERT_TRUE(waitForText(std::string("Logged in as: ") + kBuyerDisplayName));
  EXPECT_TRUE(waitForText(kSessionOnly));
}

TEST_F(ProfileUserScreenTest, WithASecretServiceNothingIsSaidAboutIt) {
  openPage();
  signIn(kBuyerName, kBuyerPassword);
  ASSERT_TRUE(waitForText(std::string("Logged in as: ") + kBuyerDisplayName));
  drainPending();
  EXPECT_EQ(findByText(window(), kSessionOnly), nullptr);
  EXPECT_EQ(navigator().openDialogs(), 0u);
}

}  // namespace
}  // namespace vorn::test
