#include "engine/diagnostics/console.h"

#include <gtest/gtest.h>

#include "support/console_lines.h"

namespace vorn::test {
namespace {

TEST(ConsoleTest, LinesGoToTheirStreamEachWithItsEnd) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  engine::consoleLine("code list not refreshed: timed out");
  engine::consoleLine("publish journal not written", engine::Console::errors);
  engine::consoleLine("");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "publish journal not written\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "code list not refreshed: timed out\n\n");
}

TEST(ConsoleTest, ATestReadsTheLinesAndTheStreamsStayQuiet) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    ConsoleLines console;
    engine::consoleLine("401");
    engine::consoleLine("asynchronous operation failed", engine::Console::errors);
    engine::consoleLine("session aquired");
    EXPECT_EQ(console.output(), "401\nsession aquired\n");
    EXPECT_EQ(console.errors(), "asynchronous operation failed\n");
  }
  // Once the reader is gone the lines reach the streams again.
  engine::consoleLine("after");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "after\n");
}

}  // namespace
}  // namespace vorn::test
