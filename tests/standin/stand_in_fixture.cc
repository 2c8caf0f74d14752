#include "stand_in_fixture.h"

#include <glib.h>

namespace vorn::standin::test {

nlohmann::json parse(const HttpReply& reply) {
  nlohmann::json json = nlohmann::json::parse(reply.body, nullptr, false);
  EXPECT_FALSE(json.is_discarded()) << "not JSON: " << reply.body;
  return json;
}

std::string basicAuth(const std::string& username, const std::string& password) {
  const std::string plain = username + ":" + password;
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(plain.data()), plain.size());
  std::string header = std::string("Basic ") + encoded;
  g_free(encoded);
  return header;
}

void StandInTest::SetUp() {
  std::string error;
  ASSERT_TRUE(standIn.start(&error)) << error;
}

Buyer StandInTest::signInBuyer(const std::string& username, const std::string& password, const std::string& code) {
  Buyer buyer;
  HttpReply first =
      client.get(vrc("/auth/user"), {{"User-Agent", kUserAgent}, {"Authorization", basicAuth(username, password)}});
  EXPECT_EQ(first.status, 200) << first.body;
  buyer.cookie = first.header("set-cookie");
  EXPECT_FALSE(buyer.cookie.empty());
  nlohmann::json record = parse(first);
  if (record.contains("requiresTwoFactorAuth")) {
    std::string kind = record["requiresTwoFactorAuth"][0].get<std::string>();
    for (char& c : kind) c = g_ascii_tolower(c);
    HttpReply verified = client.send({"POST", vrc("/auth/twofactorauth/" + kind + "/verify"), vrcHeaders(buyer),
                                      "code=" + code, "application/x-www-form-urlencoded"});
    EXPECT_EQ(verified.status, 200) << verified.body;
    EXPECT_EQ(parse(verified), nlohmann::json({{"verified", true}}));
    HttpReply second = client.get(vrc("/auth/user"), vrcHeaders(buyer));
    EXPECT_EQ(second.status, 200) << second.body;
    record = parse(second);
  }
  buyer.user = record;
  nlohmann::json sessionBody = {{"id", record.value("id", "")},
                                {"username", record.value("username", "")},
                                {"displayName", record.value("displayName", "")}};
  HttpReply session = client.postJson(api("/session"), sessionBody.dump());
  EXPECT_EQ(session.status, 200) << session.body;
  buyer.session = parse(session).value("session", "");
  return buyer;
}

std::string StandInTest::signInCreator() {
  HttpReply reply =
      client.postJson(api("/login"), nlohmann::json({{"username", kCreator}, {"password", kCreatorPassword}}).dump());
  EXPECT_EQ(reply.status, 200) << reply.body;
  return parse(reply).value("session", "");
}

}  // namespace vorn::standin::test
