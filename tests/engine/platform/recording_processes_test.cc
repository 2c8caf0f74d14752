/*
 * Pins down the behaviour of the RecordingProcesses double, which starts no program but notes each
 * accepted launch and answers run() with exit codes the test supplies. It has three modes:
 * answering from a queue, failing every launch, and holding runs open until the test finishes them
 * by hand.
 */
#include "doubles/recording_processes.h"

#include <gtest/gtest.h>

#include "engine/platform/process_error.h"
#include "support/pump.h"

namespace vorn::engine {
namespace {

using test::runToEnd;

TEST(RecordingProcessesTest, RecordsEveryLaunchInOrder) {
  RecordingProcesses processes;
  processes.queueExitCode(1);
  EXPECT_EQ(runToEnd(processes.run("/e/Editor/Unity", {"-importPackage", "/tmp/p"}, "/project")), 1);
  EXPECT_TRUE(processes.start("/e/Editor/Unity", {"-projectPath", "-batchmode"}, "/project"));

  // Fatal on a mismatch, because the entries are indexed below.
  ASSERT_EQ(processes.launches().size(), 2u);
  const auto& first = processes.launches()[0];
  EXPECT_EQ(first.program, "/e/Editor/Unity");
  EXPECT_EQ(first.args, (std::vector<std::string>{"-importPackage", "/tmp/p"}));
  EXPECT_EQ(first.workingDirectory, "/project");
  // This flag is what tells a run() from a start() in the record.
  EXPECT_TRUE(first.waited);
  const auto& second = processes.launches()[1];
  EXPECT_EQ(second.args, (std::vector<std::string>{"-projectPath", "-batchmode"}));
  EXPECT_FALSE(second.waited);
}

// Codes are used in the order queued, 3 and then 255; with the queue empty, a run counts as
// successful and gives 0.
TEST(RecordingProcessesTest, ExitCodesComeFromTheQueueThenZero) {
  RecordingProcesses processes;
  processes.queueExitCode(3);
  processes.queueExitCode(255);
  EXPECT_EQ(runToEnd(processes.run("p", {}, "/")), 3);
  EXPECT_EQ(runToEnd(processes.run("p", {}, "/")), 255);
  EXPECT_EQ(runToEnd(processes.run("p", {}, "/")), 0);
}

TEST(RecordingProcessesTest, FailingLaunchesAreNotRecorded) {
  RecordingProcesses processes;
  processes.failLaunches(true);
  EXPECT_THROW(runToEnd(processes.run("p", {}, "/")), ProcessError);
  EXPECT_FALSE(processes.start("p", {}, "/"));
  EXPECT_TRUE(processes.launches().empty());
}

TEST(RecordingProcessesTest, HeldRunsWaitForTheTest) {
  RecordingProcesses processes;
  processes.holdRuns(true);
  // A held run joins the queue during the call itself, so both are pending before anything is
  // pumped.
  Task<int> first = processes.run("a", {}, "/");
  Task<int> second = processes.run("b", {}, "/");
  EXPECT_FALSE(first.done());
  EXPECT_EQ(processes.pendingRuns(), 2u);

  // Finishes the oldest run, and its task is done as soon as the call returns; the second one
  // stays untouched. With no run left, finishRun throws instead of ignoring the call.
  processes.finishRun(9);
  ASSERT_TRUE(first.done());
  EXPECT_EQ(first.result(), 9);
  EXPECT_FALSE(second.done());

  processes.finishRun(0);
  ASSERT_TRUE(second.done());
  EXPECT_EQ(second.result(), 0);
  EXPECT_THROW(processes.finishRun(1), std::logic_error);
}

TEST(RecordingProcessesTest, DestroyedHeldRunLeavesTheQueue) {
  RecordingProcesses processes;
  processes.holdRuns(true);
  {
    // Leaving the block destroys the unfinished task, which must take its entry along; otherwise
    // finishRun would reach for a run that no longer exists.
    Task<int> abandoned = processes.run("a", {}, "/");
    EXPECT_EQ(processes.pendingRuns(), 1u);
  }
  EXPECT_EQ(processes.pendingRuns(), 0u);
  EXPECT_THROW(processes.finishRun(1), std::logic_error);
}

}  // namespace
}  // namespace vorn::engine
