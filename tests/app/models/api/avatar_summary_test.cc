// The public summary of a code's avatar, as the stand-in receives the
// request and as its answers come back.
#include "app/models/api/avatar_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "engine/json/json_error.h"
#include "engine/json/json_reader.h"

namespace vorn::test {
namespace {

class AvatarSummaryTest : public AccountTest {};

TEST_F(AvatarSummaryTest, AsksWithoutAnyHeaderOfOursAndReadsTheSummary) {
  const auto reply = runToEnd(AvatarSummary::fetch("AURO-FREE-0001"));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->status, 200);
  ASSERT_TRUE(reply->summary.has_value());
  const engine::JsonReader avatar = engine::JsonReader(*reply->summary).object("avatar");
  EXPECT_EQ(avatar.integer("id"), 101);
  EXPECT_EQ(avatar.string("name"), "Aurora Fox");

  const std::vector<standin::RecordedRequest> sent = requestsTo("api");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].path, "/link/avatar/AURO-FREE-0001");
  EXPECT_EQ(sent[0].body, "");
  expectNoHeaderOfOurs(sent[0]);
}

TEST_F(AvatarSummaryTest, TheCodeIsOnePathSegmentAndOneThatNamesAnotherAddressIsNotSent) {
  struct Case {
    std::string code;
    std::string path;  // empty: nothing is sent
  };
  const std::vector<Case> cases = {
      {"a/b?c#d e", "/link/avatar/a%2Fb%3Fc%23d%20e"},
      {"../version", "/link/avatar/..%2Fversion"},
      {"", ""},
      {".", ""},
      {"..", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code \"" + c.code + "\"");
    standIn_.requestLog().clear();
    const auto reply = runToEnd(AvatarSummary::fetch(c.code));
    const std::vector<standin::RecordedRequest> sent = requestsTo("api");
    if (c.path.empty()) {
      EXPECT_FALSE(reply.has_value());
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 404);
    EXPECT_FALSE(reply->summary.has_value());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, c.path);
  }
}

TEST_F(AvatarSummaryTest, ARefusalIsItsStatusAndABodyThatIsNotJsonFails) {
  injectFault("api", "GET", "/link/avatar/*", 500);
  const auto refused = runToEnd(AvatarSummary::fetch("AURO-FREE-0001"));
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->status, 500);
  EXPECT_FALSE(refused->summary.has_value());

  standIn_.faults().clear();
  injectFault("api", "GET", "/link/avatar/*", 200, "<html>");
  EXPECT_THROW(runToEnd(AvatarSummary::fetch("AURO-FREE-0001")), engine::JsonError);
}

}  // namespace
}  // namespace vorn::test
