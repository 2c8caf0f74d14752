// The request log: one JSON line per request, secrets replaced.
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <fstream>

#include "stand_in_fixture.h"

namespace vorn::standin::test {
namespace {

using nlohmann::json;

TEST(RequestLogLine, RedactsEverySecretItCarries) {
  struct Case {
    RecordedRequest request;
    const char* secret;
  };
  const std::vector<Case> cases = {
      {{"vrc", "GET", "/api/1/auth/user", "", {{"authorization", "Basic c2VjcmV0"}}, "", 0}, "c2VjcmV0"},
      {{"vrc", "GET", "/api/1/auth/user", "", {{"cookie", "auth=authcookie_abc"}}, "", 0}, "authcookie_abc"},
      {{"api", "POST", "/codes", "", {{"x-api-session", "bs_abc"}}, "", 0}, "bs_abc"},
      {{"api", "GET", "/account", "session=cs_abc", {}, "", 0}, "cs_abc"},
      {{"api", "GET", "/generate/vk_key/101", "", {}, "", 0}, "vk_key"},
      {{"api",
        "POST",
        "/login",
        "",
        {{"content-type", "application/json"}},
        "{\"username\":\"u\",\"password\":\"pw1\"}",
        35},
       "pw1"},
      {{"vrc",
        "POST",
        "/api/1/auth/twofactorauth/emailotp/verify",
        "",
        {{"content-type", "application/x-www-form-urlencoded"}},
        "code=123456",
        11},
       "123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secret);
    const std::string line = RequestLog::redactedLine(c.request);
    EXPECT_EQ(line.find(c.secret), std::string::npos) << line;
    EXPECT_FALSE(json::parse(line, nullptr, false).is_discarded());
  }
}

TEST(RequestLogFile, WritesOneLinePerRequest) {
  gchar* dir = g_dir_make_tmp("standin-log-XXXXXX", nullptr);
  ASSERT_NE(dir, nullptr);
  const std::string path = std::string(dir) + "/requests.jsonl";
  {
    StandInOptions options;
    options.requestLogPath = path;
    StandIn standIn(options);
    ASSERT_TRUE(standIn.start());
    HttpTestClient client;
    client.get(standIn.apiBase() + "/version");
    client.postJson(standIn.apiBase() + "/login", "{\"username\":\"demo-creator\",\"password\":\"creator-pass-1\"}");
    client.get(standIn.cdnBase() + "/uploader/avatar/101/thumbnail.png");
    EXPECT_EQ(standIn.requestLog().requests().size(), 3u);
    EXPECT_EQ(standIn.requestLog().requests()[1].body,
              "{\"username\":\"demo-creator\",\"password\":\"creator-pass-1\"}")
        << "kept whole in memory";
  }
  std::ifstream file(path);
  std::vector<json> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["method"], "GET");
  EXPECT_EQ(lines[0]["path"], "/version");
  EXPECT_EQ(lines[1]["service"], "api");
  EXPECT_EQ(lines[1]["body"].get<std::string>().find("creator-pass-1"), std::string::npos);
  EXPECT_EQ(lines[2]["service"], "cdn");
  g_remove(path.c_str());
  g_rmdir(dir);
  g_free(dir);
}

}  // namespace
}  // namespace vorn::standin::test
