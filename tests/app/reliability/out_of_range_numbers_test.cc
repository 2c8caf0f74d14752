// Replies that hold a number beyond the range of a double (found by
// fuzzing the readers): they read as unreadable replies, so a step that
// lets an unreadable reply be goes on, and one that needs the reply stops
// with its own failure line.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/models/account_test_fixture.h"
#include "app/models/vrchat/publish_run.h"
#include "app/models/vrchat/vrc_code.h"
#include "app/screens/user/upload/publish_fixture.h"
#include "engine/json/json_error.h"

namespace vorn::test {
namespace {

class OutOfRangeNumbersTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    signInDemoBuyer();
  }

  std::optional<std::string> publish(const std::string& code) {
    PublishRun run(code, [](const std::string&) {});
    return runToEnd(run.run());
  }
};

// The relay's reply to "finish" is not looked at.
TEST_F(OutOfRangeNumbersTest, RelayFinishWithAHugeNumberStillPublishes) {
  inject(standIn_, {"api", "POST", "/upload/*", 2, 200, R"({"finished":1e999})"});

  EXPECT_EQ(publish(kPcCode.code), std::nullopt);
  EXPECT_EQ(standIn_.state().publishedAvatars.size(), 1u);
}

TEST_F(OutOfRangeNumbersTest, DetailsWithAHugeNumberStopTheRunWithTheirLine) {
  inject(standIn_, {"api", "POST", "/code/upload/*/start", 0, 200, R"({"upload":{"id":1e400}})"});

  EXPECT_EQ(publish(kPcCode.code), std::optional<std::string>("Failed to obtain avatar details"));
  EXPECT_TRUE(standIn_.state().vrcFiles.empty());
}

TEST_F(OutOfRangeNumbersTest, CodeListWithAHugeNumberFailsAsUnreadable) {
  inject(standIn_, {"api", "POST", "/codes", 0, 200, R"([{"id":10e9999}])"});

  EXPECT_THROW(runToEnd(VrcCode::myCodes()), engine::JsonError);
}

}  // namespace
}  // namespace vorn::test
