// The version the service announces, as the stand-in receives the request
// and as its answers come back.
#include "app/models/api/latest_version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "engine/json/json_error.h"

namespace vorn::test {
namespace {

class LatestVersionTest : public AccountTest {};

TEST_F(LatestVersionTest, AsksWithoutAnyHeaderOfOursAndReadsTheVersion) {
  injectFault("api", "GET", "/version", 200, R"({"version":"2.0.1","notes":"ignored"})");
  EXPECT_EQ(runToEnd(LatestVersion::fetch()), "2.0.1");
  const std::vector<standin::RecordedRequest> sent = requestsTo("api");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].path, "/version");
  EXPECT_EQ(sent[0].query, "");
  expectNoHeaderOfOurs(sent[0]);
}

TEST_F(LatestVersionTest, ARefusalIsNothingAndAnotherShapeFails) {
  for (int status : {404, 500, 503}) {
    standIn_.faults().clear();
    injectFault("api", "GET", "/version", status);
    EXPECT_EQ(runToEnd(LatestVersion::fetch()), std::nullopt) << status;
  }
  for (const char* body : {"[1,2]", R"({"version":3})", R"({})", "not json"}) {
    standIn_.faults().clear();
    injectFault("api", "GET", "/version", 200, body);
    EXPECT_THROW(runToEnd(LatestVersion::fetch()), engine::JsonError) << body;
  }
}

}  // namespace
}  // namespace vorn::test
