#include "app/models/api/user.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "engine/json/json_error.h"
#include "engine/net/transport_error.h"
#include "support/console_lines.h"

namespace vorn::test {
namespace {

class UserTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before User is touched.
    if (HasFatalFailure()) return;
    subscription_ = user().observe([this] { ++announcements_; });
  }

  User& user() { return User::instance(); }
  int login(const std::string& name, const std::string& password) { return runToEnd(user().login(name, password)); }
  int signInDemo() { return login("demo-creator", "creator-pass-1"); }
  // Token of the newest session on the service's side. It needs an accepted sign-in first, because
  // back() on an empty list is undefined.
  std::string issuedSession() { return standIn_.state().creatorSessions.back().token; }

  engine::Subscription subscription_;
  // Runs on for the whole test, so later checks compare it with a copy taken just before the step.
  int announcements_ = 0;
};

TEST_F(UserTest, SignInTakesTheAccountAndStoresTheSession) {
  EXPECT_EQ(signInDemo(), 200);
  EXPECT_TRUE(user().loggedIn);
  EXPECT_EQ(user().username, "demo-creator");
  EXPECT_EQ(user().email, "creator@vorn.invalid");
  EXPECT_TRUE(user().active);
  EXPECT_EQ(user().created, "2024-03-01T12:00:00.000Z");
  EXPECT_EQ(user().gumroad, "demo-seller");
  EXPECT_EQ(user().shopify, "demo-shop.myshopify.invalid");
  EXPECT_EQ(user().apiKey, kDemoApiKey);
  EXPECT_EQ(user().session, issuedSession());
  EXPECT_FALSE(user().charge);
  // Many fields change during a sign-in, but observers hear of it once.
  EXPECT_EQ(announcements_, 1);
  drainPending();
  EXPECT_EQ(stored("creator-session"), issuedSession());
  EXPECT_NE(UnityController::handoffPort(), 0);

  const standin::RecordedRequest request = lastRequestTo("api");
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/login");
  // Compared as exact text, so the order of the keys counts too.
  EXPECT_EQ(request.body, R"({"username":"demo-creator","password":"creator-pass-1"})");
  EXPECT_EQ(request.header("content-type"), kJsonOnTheWire);
  // No session exists yet at this point, so the header must be absent rather than empty.
  EXPECT_EQ(request.header("x-api-session"), std::nullopt);
}

TEST_F(UserTest, RefusedSignInReturnsTheStatusAndStillStartsTheHandoff) {
  struct Case {
    const char* name;
    std::optional<int> injected;
    int expected;
  };
  const Case cases[] = {{"wrong password", std::nullopt, 401}, {"server error", 500, 500}, {"bad gateway", 502, 502}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Faults left from the previous case would answer this one. The restart also brings the
    // handoff port back to 0, so the check below shows that this refused sign-in opened it.
    standIn_.faults().clear();
    restart();
    if (c.injected) injectFault("api", "POST", "/login", *c.injected);
    const int before = announcements_;
    EXPECT_EQ(login("demo-creator", c.injected ? "creator-pass-1" : "wrong"), c.expected);
    EXPECT_FALSE(user().loggedIn);
    EXPECT_EQ(user().session, "");
    EXPECT_EQ(user().apiKey, "");
    EXPECT_EQ(announcements_, before + 1);
    EXPECT_NE(UnityController::handoffPort(), 0);
    drainPending();
    EXPECT_FALSE(isStored("creator-session"));
  }
}

TEST_F(UserTest, RestartWithAStoredSessionThatIsStillValid) {
  ASSERT_EQ(signInDemo(), 200);
  drainPending();
  const std::string session = issuedSession();

  restart();
  // load() only brings the session back from the store: the user is not signed in and the handoff
  // is not started until get() has succeeded.
  EXPECT_TRUE(runToEnd(user().load()));
  EXPECT_EQ(user().session, session);
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(UnityController::handoffPort(), 0);
  const int before = announcements_;

  EXPECT_TRUE(runToEnd(user().get()));
  EXPECT_TRUE(user().loggedIn);
  EXPECT_EQ(user().username, "demo-creator");
  EXPECT_EQ(user().apiKey, kDemoApiKey);
  EXPECT_EQ(user().session, session);  // the account record carries none
  EXPECT_EQ(announcements_, before + 1);
  EXPECT_NE(UnityController::handoffPort(), 0);

  const standin::RecordedRequest request = lastRequestTo("api");
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/account");
  // The session travels twice, as a query value and as a header.
  EXPECT_EQ(request.query, "session=" + session);
  EXPECT_EQ(request.header("x-api-session"), session);
}

TEST_F(UserTest, RestartWithAStoredSessionThatIsRefused) {
  // The service never issued this session, so load() succeeds and get() is refused. A refusal
  // leaves the session in the field and in the store, and announces nothing.
  store("creator-session", "cs_expired");
  EXPECT_TRUE(runToEnd(user().load()));
  EXPECT_FALSE(runToEnd(user().get()));
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(user().session, "cs_expired");
  EXPECT_EQ(stored("creator-session"), "cs_expired");
  EXPECT_EQ(announcements_, 0);
  EXPECT_EQ(UnityController::handoffPort(), 0);

  // Signing in again stores the new session.
  ASSERT_EQ(signInDemo(), 200);
  drainPending();
  EXPECT_EQ(stored("creator-session"), issuedSession());
}

TEST_F(UserTest, LoadWithoutAStoredSession) {
  EXPECT_FALSE(runToEnd(user().load()));
  EXPECT_EQ(user().session, "");
}

TEST_F(UserTest, TheSessionStaysOneQueryValue) {
  struct Case {
    const char* session;
    const char* query;
  };
  // Unencoded, "a&admin=1" would add a second parameter, "+" could be read as a space and "#"
  // would cut the query off. "/" and "?" are legal inside a query and stay as they are. The header
  // carries the raw text in every case.
  const Case cases[] = {
      {"cs_plain", "session=cs_plain"},
      {"a&admin=1", "session=a%26admin%3D1"},
      {"x y+z", "session=x%20y%2Bz"},
      {"p/../q#frag?r", "session=p%2F..%2Fq%23frag%3Fr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    user().session = c.session;
    // The service knows none of these sessions, so get() is refused; only the request matters
    // here.
    EXPECT_FALSE(runToEnd(user().get()));
    const standin::RecordedRequest request = lastRequestTo("api");
    EXPECT_EQ(request.path, "/account");
    EXPECT_EQ(request.query, c.query);
    EXPECT_EQ(request.header("x-api-session"), c.session);
  }
}

// An empty text means "leave unchanged" and its key is left out of the body, while charge is a
// bool with no such value and is sent each time.
TEST_F(UserTest, UpdateSendsOnlyTheTextsGivenAndAlwaysCharge) {
  struct Case {
    const char* name;
    const char* username;
    const char* email;
    const char* gumroad;
    const char* shopify;
    bool charge;
    const char* body;
  };
  const Case cases[] = {
      {"every text", "renamed", "new@vorn.invalid", "new-seller", "new-shop", true,
       R"({"username":"renamed","email":"new@vorn.invalid","gumroad":"new-seller","shopify":"new-shop","charge":true})"},
      {"no e-mail", "demo-creator", "", "demo-seller", "demo-shop", false,
       R"({"username":"demo-creator","gumroad":"demo-seller","shopify":"demo-shop","charge":false})"},
      {"only charge", "", "", "", "", true, R"({"charge":true})"},
      {"e-mail and shop", "", "mail@vorn.invalid", "", "shop-2", false,
       R"({"email":"mail@vorn.invalid","shopify":"shop-2","charge":false})"},
      {"text beyond ASCII", "", "", "Straße \"quoted\"", "", true, R"({"gumroad":"Straße \"quoted\"","charge":true})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case renames the account, and the sign-in below needs the seeded name, so each
    // case starts from a reset service.
    standIn_.reset();
    standIn_.requestLog().clear();
    restart();
    ASSERT_EQ(signInDemo(), 200);
    const std::string session = user().session;
    const int before = announcements_;

    EXPECT_TRUE(runToEnd(user().update(c.username, c.email, c.gumroad, c.shopify, c.charge)));
    const standin::RecordedRequest request = lastRequestTo("api");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/account");
    EXPECT_EQ(request.body, c.body);
    EXPECT_EQ(request.header("content-type"), kJsonOnTheWire);
    EXPECT_EQ(request.header("x-api-session"), session);

    // The fields take the service's values; nothing is announced.
    const standin::CreatorAccount& account = *standIn_.state().creatorBySession(session);
    // Compared with the service's record and not with the case: for "only charge" c.username is
    // "", yet the account keeps its name.
    EXPECT_EQ(user().username, account.username);
    EXPECT_EQ(user().email, account.email);
    EXPECT_EQ(user().gumroad, account.gumroad);
    EXPECT_EQ(user().shopify, account.shopify);
    EXPECT_EQ(user().charge, c.charge);
    EXPECT_EQ(user().session, session);
    EXPECT_EQ(announcements_, before);
  }
}

// The fields change only from an accepted reply. If update() wrote them before sending, the 409
// would leave "other-creator" behind.
TEST_F(UserTest, RefusedUpdateChangesNothing) {
  ASSERT_EQ(signInDemo(), 200);
  injectFault("api", "POST", "/account", 409, R"({"error":"user name taken"})");
  EXPECT_FALSE(runToEnd(user().update("other-creator", "x@vorn.invalid", "", "", true)));
  EXPECT_EQ(user().username, "demo-creator");
  EXPECT_EQ(user().email, "creator@vorn.invalid");
  EXPECT_FALSE(user().charge);
}

TEST_F(UserTest, SignOutConfirmed) {
  ASSERT_EQ(signInDemo(), 200);
  // Lets the secret reach the store first; otherwise its absence after logout() could merely mean
  // that it was not written yet.
  drainPending();
  // Copied now because logout() empties the field, and the checks below still need the old token.
  const std::string session = user().session;
  const int before = announcements_;
  EXPECT_TRUE(runToEnd(user().logout()));
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(user().session, "");
  EXPECT_EQ(user().apiKey, kDemoApiKey);  // kept; pages show it only while signed in
  EXPECT_FALSE(isStored("creator-session"));
  EXPECT_EQ(announcements_, before + 1);
  EXPECT_EQ(standIn_.state().creatorBySession(session), nullptr);

  const standin::RecordedRequest request = lastRequestTo("api");
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/logout");
  EXPECT_EQ(request.header("x-api-session"), session);
}

// The return value tells whether the service confirmed the sign-out. The local side is cleared
// either way.
TEST_F(UserTest, SignOutRefusedByTheServiceStillSignsOutHere) {
  ASSERT_EQ(signInDemo(), 200);
  drainPending();
  const std::string session = user().session;
  injectFault("api", "GET", "/logout", 500);
  EXPECT_FALSE(runToEnd(user().logout()));
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(user().session, "");
  EXPECT_FALSE(isStored("creator-session"));
  EXPECT_EQ(lastRequestTo("api").header("x-api-session"), session);

  // A fresh start finds nothing to load, so the refused sign-out cannot bring the session back.
  restart();
  EXPECT_FALSE(runToEnd(user().load()));
}

TEST_F(UserTest, SignOutThatCannotReachTheServiceStillSignsOutHere) {
  ASSERT_EQ(signInDemo(), 200);
  drainPending();
  const int before = announcements_;
  // Drops the connection instead of answering, which surfaces as an exception and not as a status.
  injectFault("api", "GET", "/logout", 0, "", true);
  // The exception still reaches the caller, but by then the session is cleared, the secret removed
  // and the observers told.
  EXPECT_THROW(runToEnd(user().logout()), engine::TransportError);
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(user().session, "");
  EXPECT_FALSE(isStored("creator-session"));
  EXPECT_EQ(announcements_, before + 1);
}

// A desktop without a secret service: the session stays in memory and the
// notice is there once per sign-in; signing out still works.
TEST_F(UserTest, WithoutASecretServiceTheSessionIsKeptInMemoryOnly) {
  secrets_->setUnavailable(true);
  // The failed store must not print anything; it is reported through takeSessionOnlyNotice()
  // alone.
  testing::internal::CaptureStderr();
  EXPECT_EQ(signInDemo(), 200);
  drainPending();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(user().loggedIn);
  EXPECT_EQ(user().session, issuedSession());
  // Taking the notice also clears it, hence true and then false.
  EXPECT_TRUE(user().takeSessionOnlyNotice());
  EXPECT_FALSE(user().takeSessionOnlyNotice());

  // Creator calls still carry the session.
  EXPECT_TRUE(runToEnd(user().get()));
  EXPECT_EQ(lastRequestTo("api").header("x-api-session"), issuedSession());

  const int before = announcements_;
  EXPECT_TRUE(runToEnd(user().logout()));
  EXPECT_FALSE(user().loggedIn);
  EXPECT_EQ(announcements_, before + 1);
  EXPECT_TRUE(secrets_->entries().empty());

  // With the store back, the next sign-in saves the session again and raises no notice.
  secrets_->setUnavailable(false);
  ASSERT_EQ(signInDemo(), 200);
  drainPending();
  EXPECT_FALSE(user().takeSessionOnlyNotice());
  EXPECT_EQ(stored("creator-session"), issuedSession());
}

// A 200 status is not enough: a record with missing fields and a body that is not JSON both throw,
// and neither leaves the user signed in.
TEST_F(UserTest, ARepliedRecordOfAnotherShapeFailsTheCall) {
  injectFault("api", "POST", "/login", 200, R"({"username":"demo-creator"})");
  EXPECT_THROW(signInDemo(), engine::JsonError);
  EXPECT_FALSE(user().loggedIn);
  injectFault("api", "GET", "/account", 200, "not json");
  EXPECT_THROW(runToEnd(user().get()), engine::JsonError);
  EXPECT_FALSE(user().loggedIn);
}

// Walks through accepted and refused calls in one capture, ignoring their results. The drain comes
// before the capture is read, so output from work still pending counts too.
TEST_F(UserTest, NoConsoleLines) {
  testing::internal::CaptureStdout();
  signInDemo();
  login("demo-creator", "wrong");
  restart();
  runToEnd(user().load());
  runToEnd(user().get());
  runToEnd(user().update("", "", "", "", true));
  runToEnd(user().logout());
  drainPending();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace vorn::test
