// Fault soak of the VRChat sign-in with two-factor verification, on the
// profile page: the password, then the e-mail code or the authenticator's
// code in the verification dialog. A fault catches one of VRChat's requests
// (the password, the code, the sign-in that completes it) or the uploader
// service's session request.
//
// The password step ends when "Login" is usable again: the dialog opened,
// or the form is back with or without its message. The verification dialog
// keeps "Verify" usable throughout, so its step ends when the account is
// signed in, or the dialog closed, or the traffic fell quiet for longer
// than the idle limit with the dialog still open.
#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include <memory>
#include <optional>
#include <string>

#include "app/models/vrchat/vrc_user.h"
#include "app/reliability/fault_soak_fixture.h"
#include "app/screens/profile/profile_user_screen.h"

namespace vorn::test {
namespace {

struct TwoFactorAccount {
  const char* username;
  const char* password;
  const char* code;
};

// The seed's accounts with e-mail and with authenticator verification.
constexpr TwoFactorAccount kAccounts[] = {
    {"buyer-email", "buyer-pass-1", "123456"},
    {"buyer-totp", "buyer-pass-3", "654321"},
};

class SignInFaultSoakTest : public FaultSoakTest {
 protected:
  Gtk::Button* loginButton() { return dynamic_cast<Gtk::Button*>(findByText(window(), "Login")); }
  bool signedIn() { return VrcUser::instance().loggedIn && navigator().openDialogs() == 0; }

  // Signed out, on a new profile page.
  void prepare() {
    newWindow();
    runToEnd(VrcUser::instance().logout());
    show(std::make_unique<ProfileUserScreen>());
    ASSERT_TRUE(waitForText("VrChat Login"));
  }

  std::optional<std::string> signIn(const TwoFactorAccount& account) {
    typeInto(entry("Username or email"), account.username);
    typeInto(entry("Password"), account.password);
    press("Login");
    if (!runUntilSettled([&] { return loginButton() == nullptr || loginButton()->get_sensitive(); })) {
      return std::nullopt;
    }
    if (signedIn()) return "signed in without a code";
    if (navigator().openDialogs() == 0) {
      const std::optional<std::string> message = field("Password").error();
      return message ? "password form back: " + *message : "password form back";
    }

    typeInto(entry("Code"), account.code);
    press("Verify");
    if (!runUntilQuiet(kQuiet, [&] { return signedIn() || navigator().openDialogs() == 0; })) return std::nullopt;
    drainPending();
    if (signedIn()) {
      EXPECT_TRUE(waitForText("Logged in as: " + VrcUser::instance().displayName));
      return "signed in";
    }
    if (navigator().openDialogs() == 0) return "code dialog closed";
    return "code form back";
  }
};

TEST_F(SignInFaultSoakTest, DISABLED_EveryRunEndsAndMemoryStaysFlat) {
  soak(
      "sign-in", {{"vrc", 3}, {"api", 1}}, [&](int) { prepare(); }, [&](int run) { return signIn(kAccounts[run % 2]); },
      "signed in");
}

}  // namespace
}  // namespace vorn::test
