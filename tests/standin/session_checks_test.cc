// Sessions of the uploader service: every creator call needs a creator
// session, every buyer call a buyer session; neither kind opens the other's
// calls, and a signed-out session opens nothing.
#include <gtest/gtest.h>

#include "stand_in_fixture.h"

namespace vorn::standin::test {
namespace {

using nlohmann::json;

struct Call {
  const char* method;
  const char* path;
  const char* body;
};

const Call kCreatorCalls[] = {
    {"GET", "/account", ""},
    {"POST", "/account", "{\"charge\":true}"},
    {"GET", "/logout", ""},
    {"GET", "/avatars", ""},
    {"PUT", "/avatars", ""},
    {"POST", "/avatars", "{}"},
    {"POST", "/portal/upload/thumbnail/101", ""},
    {"GET", "/sdk/download/latest", ""},
    {"GET", "/portal/codes?limit=0", ""},
    {"POST", "/portal/codes", "{\"id\":1,\"use\":true}"},
    {"GET", "/portal/code/AURO-FREE-0001", ""},
};

const Call kBuyerCalls[] = {
    {"POST", "/codes", ""},
    {"POST", "/redeem/AURO-FREE-0001", ""},
    {"POST", "/code/upload/AURO-REDM-0002/start", ""},
    {"POST", "/upload/avtr_anything", "{\"method\":\"start\"}"},
};

class SessionChecks : public StandInTest {
 protected:
  int call(const Call& c, const std::string& session) {
    std::map<std::string, std::string> headers;
    if (!session.empty()) headers["x-api-session"] = session;
    return client.send({c.method, api(c.path), headers, c.body, *c.body ? "application/json" : ""}).status;
  }
};

TEST_F(SessionChecks, CreatorCallsRefuseMissingForgedAndBuyerSessions) {
  const std::string buyer = signInBuyer("buyer-email", "buyer-pass-1", "123456").session;
  ASSERT_FALSE(buyer.empty());
  for (const Call& c : kCreatorCalls) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    EXPECT_EQ(call(c, ""), 401);
    EXPECT_EQ(call(c, "cs_forged"), 401);
    EXPECT_EQ(call(c, buyer), 401);
  }
}

TEST_F(SessionChecks, BuyerCallsRefuseMissingForgedAndCreatorSessions) {
  const std::string creator = signInCreator();
  ASSERT_FALSE(creator.empty());
  for (const Call& c : kBuyerCalls) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    EXPECT_EQ(call(c, ""), 401);
    EXPECT_EQ(call(c, "bs_forged"), 401);
    EXPECT_EQ(call(c, creator), 401);
  }
  EXPECT_TRUE(standIn.state().codeByText("AURO-FREE-0001")->redeemedBy.empty());
}

TEST_F(SessionChecks, AccountTakesTheSessionFromTheQueryAndLogoutEndsIt) {
  const std::string session = signInCreator();
  HttpReply byQuery = client.get(api("/account?session=" + session));
  ASSERT_EQ(byQuery.status, 200);
  const json account = parse(byQuery);
  for (const char* key : {"username", "email", "created", "gumroad", "shopify", "api-key"}) {
    EXPECT_TRUE(account[key].is_string()) << key;
  }
  EXPECT_TRUE(account["account-type"].is_number_integer());
  EXPECT_TRUE(account["active"].is_boolean());
  EXPECT_TRUE(account["charge"].is_boolean());

  EXPECT_EQ(client.get(api("/logout"), {{"x-api-session", session}}).status, 200);
  EXPECT_EQ(client.get(api("/account?session=" + session), {{"x-api-session", session}}).status, 401);
}

TEST_F(SessionChecks, WrongCreatorPasswordIsRefused) {
  HttpReply reply = client.postJson(api("/login"), json({{"username", kCreator}, {"password", "guess"}}).dump());
  EXPECT_EQ(reply.status, 401);
  EXPECT_TRUE(standIn.state().creatorSessions.empty());
}

TEST_F(SessionChecks, RedeemingBindsFreeCodesAndRefusesTakenOnes) {
  const Buyer first = signInBuyer("buyer-email", "buyer-pass-1", "123456");
  const Buyer second = signInBuyer("buyer-totp", "buyer-pass-3", "654321");
  auto redeem = [&](const Buyer& b, const std::string& code) {
    return client.send({"POST", api("/redeem/" + code), {{"x-api-session", b.session}}, "", "application/json"}).status;
  };
  EXPECT_EQ(redeem(first, "AURO-FREE-0001"), 200);
  EXPECT_EQ(standIn.state().codeByText("AURO-FREE-0001")->redeemedBy, first.user["id"].get<std::string>());
  EXPECT_EQ(redeem(first, "AURO-FREE-0001"), 409) << "taken, even by the same buyer";
  EXPECT_EQ(redeem(second, "AURO-FREE-0001"), 409);
  EXPECT_EQ(redeem(second, "NO-SUCH-CODE"), 404);

  // Only the owner may start a publish run of a code.
  EXPECT_EQ(client
                .send({"POST",
                       api("/code/upload/AURO-FREE-0001/start"),
                       {{"x-api-session", second.session}},
                       "",
                       "application/json"})
                .status,
            403);
}

}  // namespace
}  // namespace vorn::standin::test
