/*
 * Checks how the user agent string is put together from the app version and the contact address in
 * the settings. A recorded version comes first, then the platform's version source, and the string
 * once formed stays for the process, so each test starts from reset process state.
 */
#include "app/user_agent.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <string>

#include "app/app_version.h"
#include "app/constants.h"
#include "doubles/fixed_version_source.h"
#include "engine/platform/gtk/platform.h"
#include "engine/state/process_reset.h"

namespace vorn {
namespace {

// A version source that never answers at once.
class WaitingVersionSource : public engine::AppVersionSource {
 public:
  engine::Task<std::string> version() override {
    co_await std::suspend_always{};
    co_return "never";
  }
};

class UserAgentTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::resetProcessState(); }
  void TearDown() override {
    // The source is held by the one platform instance, so it is dropped here lest it answer in a
    // later test.
    engine::Platform::instance().setAppVersion(nullptr);
    engine::resetProcessState();
  }
  static void useSource(std::unique_ptr<engine::AppVersionSource> source) {
    engine::Platform::instance().setAppVersion(std::move(source));
  }
};

TEST_F(UserAgentTest, TakesTheRecordedVersion) {
  useSource(std::make_unique<engine::FixedVersionSource>("9.9.9"));
  // The source would say 9.9.9, so a result with 1.2.3 shows that the recorded version wins.
  setAppVersion("1.2.3");
  EXPECT_EQ(userAgent(), "VornUploader/1.2.3 " + settings().contactEmail);
}

TEST_F(UserAgentTest, AsksTheVersionSourceWhenNothingIsRecordedYet) {
  useSource(std::make_unique<engine::FixedVersionSource>("2.0.1"));
  EXPECT_EQ(userAgent(), "VornUploader/2.0.1 " + settings().contactEmail);
  // Forming the string also records the source's answer.
  EXPECT_EQ(appVersion(), "2.0.1");
}

TEST_F(UserAgentTest, IsFormedOnceForTheProcess) {
  setAppVersion("1.0.0");
  const std::string first = userAgent();
  setAppVersion("1.1.0");
  EXPECT_EQ(userAgent(), first);
  EXPECT_EQ(userAgent(), "VornUploader/1.0.0 " + settings().contactEmail);
}

TEST_F(UserAgentTest, DoesNotWaitForASourceThatCannotAnswerAtOnce) {
  useSource(std::make_unique<WaitingVersionSource>());
  // With no version to be had, the slash and the space stay around an empty version part.
  EXPECT_EQ(userAgent(), "VornUploader/ " + settings().contactEmail);
  EXPECT_EQ(appVersion(), "");
}

}  // namespace
}  // namespace vorn
