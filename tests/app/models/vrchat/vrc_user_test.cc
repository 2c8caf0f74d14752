#include "app/models/vrchat/vrc_user.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "app/user_agent.h"
#include "engine/json/json_error.h"
#include "engine/net/transport_error.h"
#include "support/console_lines.h"

namespace vorn::test {
namespace {

using LoginResult = VrcUser::LoginResult;

constexpr const char* kNoPermission = "You do not meet the required permissions to upload avatars";
constexpr const char* kWrongPassword = "Username and/or Password incorrect";

// What one VRChat request carried of the account's headers.
struct SentHeaders {
  std::optional<std::string> authorization;
  std::optional<std::string> cookie;
  std::optional<std::string> userAgent;
};

SentHeaders sentHeaders(const standin::RecordedRequest& request) {
  return {request.header("authorization"), request.header("cookie"), request.header("user-agent")};
}

class VrcUserTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    addPlainBuyer();
    subscription_ = user().observe([this] { ++announcements_; });
  }

  VrcUser& user() { return VrcUser::instance(); }

  LoginResult login(std::optional<std::string> name, std::optional<std::string> password) {
    return runToEnd(user().login(std::move(name), std::move(password)));
  }
  LoginResult resend() { return login(std::nullopt, std::nullopt); }

  // The cookie the stand-in set on its last sign-in with credentials.
  std::string issuedCookie() {
    return "auth=" + standIn_.state().vrcSessions.back().token + "; Path=/; Max-Age=604800; HttpOnly";
  }

  engine::Subscription subscription_;
  int announcements_ = 0;
};

TEST_F(VrcUserTest, StartsWithOnlyTheUserAgentFormedFromTheVersionSource) {
  EXPECT_FALSE(user().loggedIn);
  EXPECT_FALSE(user().loaded);
  EXPECT_EQ(user().id, "");
  EXPECT_EQ(user().displayName, "");
  EXPECT_EQ(user().session, "");
  const std::string agent = "VornUploader/1.4.2 " + settings().contactEmail;
  EXPECT_EQ(user().headerMap, (std::map<std::string, std::string>{{"User-Agent", agent}}));
  EXPECT_EQ(user().headers(), (engine::HttpHeaders{{"User-Agent", agent}}));
}

TEST_F(VrcUserTest, SignInWithoutTwoFactor) {
  test::ConsoleLines console;
  EXPECT_EQ(login("buyer-plain", "buyer-pass-4"), LoginResult{});
  const std::string said = console.output();

  EXPECT_TRUE(user().loggedIn);
  EXPECT_EQ(user().id, "usr_plain-0004");
  EXPECT_EQ(user().displayName, "Plain Buyer");
  ASSERT_FALSE(standIn_.state().buyerSessions.empty());
  EXPECT_EQ(user().session, standIn_.state().buyerSessions.back().token);
  EXPECT_EQ(user().headerMap.at("Cookie"), issuedCookie());
  EXPECT_EQ(stored("vrc-cookie"), issuedCookie());
  EXPECT_EQ(announcements_, 1);
  EXPECT_EQ(said, "200\nsession aquired\n");

  // The session request: only its content type, the identity as VRChat gave it.
  const standin::RecordedRequest opened = lastRequestTo("api");
  EXPECT_EQ(opened.method, "POST");
  EXPECT_EQ(opened.path, "/session");
  EXPECT_EQ(opened.body, R"({"id":"usr_plain-0004","username":"buyer-plain","displayName":"Plain Buyer"})");
  EXPECT_EQ(opened.header("content-type"), kJsonOnTheWire);
  EXPECT_EQ(opened.header("user-agent"), std::nullopt);
  EXPECT_EQ(opened.header("x-api-session"), std::nullopt);
  EXPECT_EQ(opened.header("cookie"), std::nullopt);
  EXPECT_EQ(opened.header("authorization"), std::nullopt);
}

TEST_F(VrcUserTest, SignInWithTextBeyondAscii) {
  standIn_.state().vrcAccounts.push_back({"usr_utf8-0005", "nöme", "pä ss", "Nöme", {"system_avatar_access"}, "", ""});
  EXPECT_EQ(login("nöme", "pä ss"), LoginResult{});
  EXPECT_TRUE(user().loggedIn);
  EXPECT_EQ(requestsTo("vrc").front().header("authorization"), "Basic bsO2bWU6cMOkIHNz");
}

TEST_F(VrcUserTest, SignInWithEmailCode) {
  EXPECT_EQ(login("buyer-email", "buyer-pass-1"), (LoginResult{"emailOtp", std::nullopt}));
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(announcements_, 0);
  EXPECT_EQ(user().headerMap.at("Cookie"), issuedCookie());
  EXPECT_EQ(stored("vrc-cookie"), issuedCookie());

  EXPECT_TRUE(runToEnd(user().verify("emailOtp", "123456")));
  const standin::RecordedRequest verification = lastRequestTo("vrc");
  EXPECT_EQ(verification.method, "POST");
  EXPECT_EQ(verification.path, "/api/1/auth/twofactorauth/emailotp/verify");
  EXPECT_EQ(verification.body, "code=123456");
  EXPECT_EQ(verification.header("content-type"), "application/x-www-form-urlencoded");
  EXPECT_FALSE(user().loggedIn);

  EXPECT_EQ(resend(), LoginResult{});
  EXPECT_TRUE(user().loggedIn);
  EXPECT_EQ(user().id, "usr_5b0f6a1e-2c3d-4e5f-8a9b-000000000001");
  EXPECT_EQ(user().displayName, "Email Buyer");
  EXPECT_EQ(announcements_, 1);
}

TEST_F(VrcUserTest, ResendCodeSignsInAgainWithTheCredentialsAndNoCookie) {
  ASSERT_EQ(login("buyer-email", "buyer-pass-1"), (LoginResult{"emailOtp", std::nullopt}));
  const std::string firstCookie = issuedCookie();

  // "Resend code": the cookie is gone before the next request starts.
  engine::Task<void> clearing = user().clearCookies();
  LoginResult again = resend();
  runToEnd(std::move(clearing));
  EXPECT_EQ(again, (LoginResult{"emailOtp", std::nullopt}));

  const SentHeaders sent = sentHeaders(lastRequestTo("vrc"));
  EXPECT_EQ(sent.authorization, "Basic YnV5ZXItZW1haWw6YnV5ZXItcGFzcy0x");
  EXPECT_EQ(sent.cookie, std::nullopt);
  EXPECT_NE(issuedCookie(), firstCookie);
  EXPECT_EQ(user().headerMap.at("Cookie"), issuedCookie());
  EXPECT_EQ(stored("vrc-cookie"), issuedCookie());

  EXPECT_TRUE(runToEnd(user().verify("emailOtp", "123456")));
  EXPECT_EQ(resend(), LoginResult{});
  EXPECT_TRUE(user().loggedIn);
}

TEST_F(VrcUserTest, SignInWithAuthenticatorCode) {
  EXPECT_EQ(login("buyer-totp", "buyer-pass-3"), (LoginResult{"totp", std::nullopt}));
  EXPECT_FALSE(runToEnd(user().verify("totp", "000000")));
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(user().headerMap.count("Authorization"), 0u);
  EXPECT_EQ(user().headerMap.at("Cookie"), issuedCookie());

  EXPECT_TRUE(runToEnd(user().verify("TOTP", "654321")));
  EXPECT_EQ(lastRequestTo("vrc").path, "/api/1/auth/twofactorauth/totp/verify");
  EXPECT_EQ(resend(), LoginResult{});
  EXPECT_TRUE(user().loggedIn);
  EXPECT_EQ(user().displayName, "Authenticator Buyer");
}

TEST_F(VrcUserTest, VerificationRefusedOrUnreadable) {
  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"refused", 400, R"({"error":"no"})"},
      {"without verified", 200, R"({"ok":true})"},
      {"verified null", 200, R"({"verified":null})"},
      {"verified false", 200, R"({"verified":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    injectFault("vrc", "POST", "*/verify", c.status, c.body);
    user().headerMap["Authorization"] = "Basic eDp5";
    EXPECT_FALSE(runToEnd(user().verify("emailOtp", "123456")));
    EXPECT_EQ(user().headerMap.count("Authorization"), 0u);
    EXPECT_FALSE(user().loggedIn);
  }
  standIn_.faults().clear();
  injectFault("vrc", "POST", "*/verify", 200, R"({"verified":"yes"})");
  EXPECT_THROW(runToEnd(user().verify("emailOtp", "123456")), engine::JsonError);
}

TEST_F(VrcUserTest, WrongPassword) {
  test::ConsoleLines console;
  EXPECT_EQ(login("buyer-plain", "wrong"), (LoginResult{std::nullopt, kWrongPassword}));
  EXPECT_EQ(console.output(), "401\n");
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(user().headerMap.count("Cookie"), 0u);
  EXPECT_FALSE(isStored("vrc-cookie"));
  EXPECT_EQ(announcements_, 0);
}

TEST_F(VrcUserTest, OtherStatusOfVrchatIsSomethingWentWrong) {
  for (int status : {403, 429, 500, 503}) {
    SCOPED_TRACE(status);
    standIn_.faults().clear();
    injectFault("vrc", "GET", "*/auth/user", status);
    test::ConsoleLines console;
    EXPECT_EQ(login("buyer-plain", "buyer-pass-4"), (LoginResult{std::nullopt, "Something went wrong"}));
    EXPECT_EQ(console.output(), std::to_string(status) + "\n");
    EXPECT_FALSE(user().loggedIn);
  }
}

TEST_F(VrcUserTest, MissingPermissionTagDeletesTheCookie) {
  test::ConsoleLines console;
  EXPECT_EQ(login("buyer-notag", "buyer-pass-2"), (LoginResult{std::nullopt, kNoPermission}));
  EXPECT_EQ(console.output(), "200\nsession aquired\n");
  drainPending();
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(user().id, "usr_5b0f6a1e-2c3d-4e5f-8a9b-000000000002");
  EXPECT_EQ(user().displayName, "Untrusted Buyer");
  EXPECT_EQ(user().session, standIn_.state().buyerSessions.back().token);
  EXPECT_EQ(user().headerMap.count("Cookie"), 0u);
  EXPECT_FALSE(isStored("vrc-cookie"));
  EXPECT_EQ(announcements_, 0);

  restart();
  EXPECT_FALSE(runToEnd(user().load()));
  EXPECT_EQ(resend(), (LoginResult{std::nullopt, kWrongPassword}));
  EXPECT_FALSE(user().loggedIn);
}

TEST_F(VrcUserTest, SessionRefusedKeepsTheCookieAndSaysNothing) {
  injectFault("api", "POST", "/session", 503);
  test::ConsoleLines console;
  EXPECT_EQ(login("buyer-plain", "buyer-pass-4"), LoginResult{});
  EXPECT_EQ(console.output(), "200\n");
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(user().session, "");
  EXPECT_EQ(user().headerMap.at("Cookie"), issuedCookie());
  EXPECT_EQ(stored("vrc-cookie"), issuedCookie());
  EXPECT_EQ(announcements_, 0);
}

TEST_F(VrcUserTest, RestartWithAValidStoredCookie) {
  ASSERT_EQ(login("buyer-plain", "buyer-pass-4"), LoginResult{});
  const std::string cookie = issuedCookie();

  restart();
  EXPECT_EQ(user().headerMap.count("Cookie"), 0u);
  EXPECT_TRUE(runToEnd(user().load()));
  EXPECT_EQ(user().headerMap.at("Cookie"), cookie);
  EXPECT_EQ(resend(), LoginResult{});
  EXPECT_TRUE(user().loggedIn);
  EXPECT_EQ(sentHeaders(lastRequestTo("vrc")).authorization, std::nullopt);
  EXPECT_EQ(sentHeaders(lastRequestTo("vrc")).cookie, cookie);
  user().setLoaded();
  EXPECT_TRUE(user().loaded);
}

TEST_F(VrcUserTest, RestartWithAStoredCookieThatIsNoLongerAccepted) {
  const std::string stale = "auth=authcookie_gone; Path=/; HttpOnly";
  store("vrc-cookie", stale);
  EXPECT_TRUE(runToEnd(user().load()));
  EXPECT_EQ(resend(), (LoginResult{std::nullopt, kWrongPassword}));
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(user().headerMap.at("Cookie"), stale);
  EXPECT_EQ(stored("vrc-cookie"), stale);

  // A later sign-in with credentials sends it along, and replaces it.
  EXPECT_EQ(login("buyer-plain", "buyer-pass-4"), LoginResult{});
  EXPECT_EQ(sentHeaders(lastRequestTo("vrc")).cookie, stale);
  EXPECT_EQ(stored("vrc-cookie"), issuedCookie());
}

TEST_F(VrcUserTest, LoadFindsNoCookieInAnEmptyOrMissingEntry) {
  EXPECT_FALSE(runToEnd(user().load()));
  store("vrc-cookie", "");
  EXPECT_FALSE(runToEnd(user().load()));
  EXPECT_EQ(user().headerMap.count("Cookie"), 0u);
}

TEST_F(VrcUserTest, HeadersOfVrchatRequestsThroughTheStates) {
  const std::string agent = userAgent();
  const std::string email = "Basic YnV5ZXItZW1haWw6YnV5ZXItcGFzcy0x";
  const std::string plain = "Basic YnV5ZXItcGxhaW46YnV5ZXItcGFzcy00";
  const auto expectLastSent = [&](const char* state, const SentHeaders& expected) {
    SCOPED_TRACE(state);
    const SentHeaders sent = sentHeaders(lastRequestTo("vrc"));
    EXPECT_EQ(sent.authorization, expected.authorization);
    EXPECT_EQ(sent.cookie, expected.cookie);
    EXPECT_EQ(sent.userAgent, expected.userAgent);
  };

  login("buyer-email", "buyer-pass-1");
  expectLastSent("sign-in with credentials", {email, std::nullopt, agent});
  const std::string emailCookie = issuedCookie();
  runToEnd(user().verify("emailOtp", "123456"));
  expectLastSent("verification", {std::nullopt, emailCookie, agent});
  resend();
  expectLastSent("sign-in after verification", {std::nullopt, emailCookie, agent});
  resend();
  expectLastSent("sign-in again", {std::nullopt, emailCookie, agent});
  runToEnd(user().logout());
  resend();
  expectLastSent("after sign-out", {std::nullopt, std::nullopt, agent});

  login("buyer-plain", "buyer-pass-4");
  expectLastSent("sign-in without two-factor", {plain, std::nullopt, agent});
  const std::string plainCookie = issuedCookie();
  resend();
  expectLastSent("later requests keep the credentials", {plain, plainCookie, agent});
  runToEnd(user().clearCookies());
  resend();
  expectLastSent("after cookie removal", {plain, std::nullopt, agent});
  runToEnd(user().logout());
  resend();
  expectLastSent("after sign-out again", {std::nullopt, std::nullopt, agent});
}

TEST_F(VrcUserTest, LogoutLeavesOnlyTheUserAgent) {
  ASSERT_EQ(login("buyer-plain", "buyer-pass-4"), LoginResult{});
  ASSERT_TRUE(isStored("vrc-cookie"));
  const int before = announcements_;
  runToEnd(user().logout());
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(user().id, "");
  EXPECT_EQ(user().displayName, "");
  EXPECT_EQ(user().session, "");
  EXPECT_EQ(user().headerMap, (std::map<std::string, std::string>{{"User-Agent", userAgent()}}));
  EXPECT_FALSE(isStored("vrc-cookie"));
  EXPECT_EQ(announcements_, before + 1);
  // Nothing goes to either service.
  EXPECT_EQ(requestsTo("vrc").size(), 1u);
  EXPECT_EQ(requestsTo("api").size(), 1u);
}

// A desktop without a secret service: the cookie stays in memory, the
// two-factor sign-in goes on, and the notice is there once per sign-in.
TEST_F(VrcUserTest, WithoutASecretServiceTheCookieIsKeptInMemoryOnly) {
  secrets_->setUnavailable(true);
  EXPECT_EQ(login("buyer-email", "buyer-pass-1"), (LoginResult{"emailOtp", std::nullopt}));
  EXPECT_EQ(user().headerMap.at("Cookie"), issuedCookie());
  EXPECT_TRUE(runToEnd(user().verify("emailOtp", "123456")));
  EXPECT_EQ(resend(), LoginResult{});
  EXPECT_TRUE(user().loggedIn);
  EXPECT_EQ(announcements_, 1);
  EXPECT_TRUE(user().takeSessionOnlyNotice());
  EXPECT_FALSE(user().takeSessionOnlyNotice());

  // Later requests still carry the cookie; signing out and clearing work.
  EXPECT_EQ(user().headers(), (engine::HttpHeaders{{"Cookie", issuedCookie()}, {"User-Agent", userAgent()}}));
  EXPECT_NO_THROW(runToEnd(user().clearCookies()));
  EXPECT_NO_THROW(runToEnd(user().logout()));
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(announcements_, 2);
  EXPECT_TRUE(secrets_->entries().empty());

  // Once the store is back, a sign-in is stored and nothing is to be told.
  secrets_->setUnavailable(false);
  ASSERT_EQ(login("buyer-plain", "buyer-pass-4"), LoginResult{});
  EXPECT_FALSE(user().takeSessionOnlyNotice());
  EXPECT_TRUE(isStored("vrc-cookie"));
}

TEST_F(VrcUserTest, ClearCookiesLeavesTheSignInAsItIs) {
  ASSERT_EQ(login("buyer-plain", "buyer-pass-4"), LoginResult{});
  const int before = announcements_;
  engine::Task<void> clearing = user().clearCookies();
  EXPECT_EQ(user().headerMap.count("Cookie"), 0u);
  runToEnd(std::move(clearing));
  EXPECT_FALSE(isStored("vrc-cookie"));
  EXPECT_TRUE(user().loggedIn);
  EXPECT_EQ(announcements_, before);
}

TEST_F(VrcUserTest, SetLoadedAnnounces) {
  user().setLoaded();
  EXPECT_TRUE(user().loaded);
  EXPECT_EQ(announcements_, 1);
}

TEST_F(VrcUserTest, RepliesOfAnotherShapeFailTheSignIn) {
  struct Case {
    const char* name;
    const char* service;
    const char* method;
    const char* path;
    const char* body;
  };
  const Case cases[] = {
      {"not JSON", "vrc", "GET", "*/auth/user", "<html>"},
      {"not an object", "vrc", "GET", "*/auth/user", "[1,2]"},
      {"empty kind list", "vrc", "GET", "*/auth/user", R"({"requiresTwoFactorAuth":[]})"},
      {"kinds not texts", "vrc", "GET", "*/auth/user", R"({"requiresTwoFactorAuth":[1]})"},
      {"no tags", "vrc", "GET", "*/auth/user", R"({"id":"u","username":"n","displayName":"d"})"},
      {"id null", "vrc", "GET", "*/auth/user",
       R"({"id":null,"username":"n","displayName":"d","tags":["system_avatar_access"]})"},
      {"tags not a list", "vrc", "GET", "*/auth/user",
       R"({"id":"u","username":"n","displayName":"d","tags":"system_avatar_access"})"},
      {"session missing", "api", "POST", "/session", R"({"token":"x"})"},
      {"session not a text", "api", "POST", "/session", R"({"session":7})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    injectFault(c.service, c.method, c.path, 200, c.body);
    test::ConsoleLines console;
    EXPECT_THROW(login("buyer-plain", "buyer-pass-4"), engine::JsonError);
    EXPECT_FALSE(user().loggedIn);
  }
}

TEST_F(VrcUserTest, ATransportFailureFailsTheSignIn) {
  injectFault("vrc", "GET", "*/auth/user", 0, "", true);
  EXPECT_THROW(login("buyer-plain", "buyer-pass-4"), engine::TransportError);
  EXPECT_FALSE(user().loggedIn);
}

TEST_F(VrcUserTest, NoConsoleLineCarriesASecret) {
  test::ConsoleLines console;
  login("buyer-plain", "buyer-pass-4");
  const std::string plainCookie = issuedCookie();
  const std::string plainSession = user().session;
  runToEnd(user().logout());
  login("buyer-email", "buyer-pass-1");
  const std::string emailCookie = issuedCookie();
  runToEnd(user().verify("emailOtp", "123456"));
  resend();
  const std::string emailSession = user().session;
  restart();
  runToEnd(user().load());
  resend();
  login("buyer-notag", "buyer-pass-2");
  login("buyer-plain", "wrong");
  drainPending();
  const std::string said = console.output();

  EXPECT_EQ(said,
            "200\nsession aquired\n"       // plain buyer
            "200\n200\nsession aquired\n"  // e-mail code, then the sign-in after it
            "200\nsession aquired\n"       // restart with the stored cookie
            "200\nsession aquired\n"       // no permission tag
            "401\n");                      // wrong password
  const std::vector<std::string> secrets = {"buyer-pass-4", "buyer-pass-1", "buyer-pass-2", "123456",
                                            plainCookie,    emailCookie,    plainSession,   emailSession,
                                            "authcookie_",  "bs_",          "YnV5ZX"};
  for (const std::string& secret : secrets) EXPECT_EQ(said.find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace vorn::test
