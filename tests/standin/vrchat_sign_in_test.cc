// Signing in to the stand-in's VRChat API: Basic credentials, the auth
// cookie, two-factor verification by e-mail code and by authenticator app,
// and the User-Agent every call must carry.
#include <gtest/gtest.h>

#include <algorithm>

#include "stand_in_fixture.h"
#include "vrchat_auth.h"

namespace vorn::standin::test {
namespace {

using nlohmann::json;

struct TwoFactorCase {
  const char* username;
  const char* password;
  const char* kindListed;  // first element of "requiresTwoFactorAuth"
  const char* pathKind;    // lower-cased, as the verification path uses it
  const char* code;
};

class TwoFactorSignIn : public StandInTest, public ::testing::WithParamInterface<TwoFactorCase> {};

TEST_P(TwoFactorSignIn, CookieWorksOnlyAfterTheRightCode) {
  const TwoFactorCase& c = GetParam();
  HttpReply first =
      client.get(vrc("/auth/user"), {{"User-Agent", kUserAgent}, {"Authorization", basicAuth(c.username, c.password)}});
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(parse(first)["requiresTwoFactorAuth"][0], c.kindListed);
  Buyer buyer;
  buyer.cookie = first.header("set-cookie");
  ASSERT_FALSE(buyer.cookie.empty());

  // Until verified, the cookie still asks for the code and opens nothing.
  EXPECT_TRUE(parse(client.get(vrc("/auth/user"), vrcHeaders(buyer))).contains("requiresTwoFactorAuth"));
  EXPECT_EQ(client.send({"POST", vrc("/file"), vrcHeaders(buyer), "{}", "application/json"}).status, 401);

  auto verify = [&](const std::string& kind, const std::string& code) {
    return client.send({"POST", vrc("/auth/twofactorauth/" + kind + "/verify"), vrcHeaders(buyer), "code=" + code,
                        "application/x-www-form-urlencoded"});
  };
  HttpReply wrong = verify(c.pathKind, "000000");
  ASSERT_EQ(wrong.status, 200);
  EXPECT_EQ(parse(wrong)["verified"], false);
  EXPECT_EQ(verify(c.pathKind == std::string("emailotp") ? "totp" : "emailotp", c.code).status, 400);

  HttpReply right = verify(c.pathKind, c.code);
  ASSERT_EQ(right.status, 200);
  EXPECT_EQ(parse(right)["verified"], true);

  HttpReply user = client.get(vrc("/auth/user"), vrcHeaders(buyer));
  ASSERT_EQ(user.status, 200);
  const json record = parse(user);
  EXPECT_EQ(record["username"], c.username);
  EXPECT_TRUE(record["id"].is_string());
  EXPECT_TRUE(record["displayName"].is_string());
  ASSERT_TRUE(record["tags"].is_array());
  EXPECT_NE(std::find(record["tags"].begin(), record["tags"].end(), "system_avatar_access"), record["tags"].end());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoFactorSignIn,
                         ::testing::Values(TwoFactorCase{"buyer-email", "buyer-pass-1", "emailOtp", "emailotp",
                                                         "123456"},
                                           TwoFactorCase{"buyer-totp", "buyer-pass-3", "totp", "totp", "654321"}),
                         [](const auto& info) { return std::string(info.param.pathKind); });

TEST_F(StandInTest, AccountWithoutTwoFactorGetsItsRecordAtOnceWithoutThePermissionTag) {
  HttpReply reply = client.get(
      vrc("/auth/user"), {{"User-Agent", kUserAgent}, {"Authorization", basicAuth("buyer-notag", "buyer-pass-2")}});
  ASSERT_EQ(reply.status, 200);
  EXPECT_FALSE(reply.header("set-cookie").empty());
  const json record = parse(reply);
  EXPECT_EQ(record["displayName"], "Untrusted Buyer");
  EXPECT_EQ(std::find(record["tags"].begin(), record["tags"].end(), "system_avatar_access"), record["tags"].end());
}

TEST_F(StandInTest, SignInRefusals) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> headers;
    int status;
  };
  const std::vector<Case> cases = {
      {"wrong password", {{"User-Agent", kUserAgent}, {"Authorization", basicAuth("buyer-email", "nope")}}, 401},
      {"unknown user", {{"User-Agent", kUserAgent}, {"Authorization", basicAuth("nobody", "buyer-pass-1")}}, 401},
      {"garbled Basic", {{"User-Agent", kUserAgent}, {"Authorization", "Basic !!!"}}, 401},
      {"no credentials", {{"User-Agent", kUserAgent}}, 401},
      {"unknown cookie", {{"User-Agent", kUserAgent}, {"Cookie", "auth=authcookie_forged; Path=/"}}, 401},
      {"no User-Agent", {{"Authorization", basicAuth("buyer-email", "buyer-pass-1")}}, 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpReply reply = client.get(vrc("/auth/user"), c.headers);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_TRUE(parse(reply).contains("error"));
    EXPECT_TRUE(reply.header("set-cookie").empty());
  }
}

TEST_F(StandInTest, CookieIsFoundInsideJoinedSetCookieLines) {
  EXPECT_EQ(VrchatAuth::authCookieOf("auth=abc; Path=/; HttpOnly"), "abc");
  EXPECT_EQ(VrchatAuth::authCookieOf("twoFactorAuth=x; Path=/, auth=abc; Max-Age=1"), "abc");
  EXPECT_EQ(VrchatAuth::authCookieOf("notauth=abc"), "");
  EXPECT_EQ(VrchatAuth::authCookieOf(""), "");
}

}  // namespace
}  // namespace vorn::standin::test
