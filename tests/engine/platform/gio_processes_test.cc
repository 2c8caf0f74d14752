/*
 * Starts real child processes through GioProcesses and learns what they received from a file the
 * record_args program writes. Its first three arguments steer that program, and the ones after
 * them are the arguments under test. run() is pumped to the child's exit and yields its code or
 * throws ProcessError; start() returns at once with a bool, so its test has to wait for the record
 * to appear.
 */
#include "engine/platform/gio_processes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/process_error.h"
#include "support/pump.h"
#include "support/test_environment.h"
#include "temporary_folder.h"

namespace vorn::engine {
namespace {

using test::runToEnd;
using test::runUntil;

// What record_args wrote: its process id, working directory and arguments.
struct Record {
  long pid = 0;
  std::string workingDirectory;
  std::vector<std::string> args;
};

// Each field ends with a NUL, the one byte an argument cannot contain, so empty arguments and odd
// characters survive. "41\0/tmp\0-quit\0" gives pid 41, directory "/tmp" and the single argument
// "-quit". Text after the last NUL is dropped, and a file that is absent or has fewer than two
// fields gives a default Record with pid 0.
Record readRecord(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end = all.find('\0'); end != std::string::npos; end = all.find('\0', start)) {
    fields.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  Record record;
  if (fields.size() < 2) return record;
  record.pid = std::stol(fields[0]);
  record.workingDirectory = fields[1];
  record.args.assign(fields.begin() + 2, fields.end());
  return record;
}

class GioProcessesTest : public ::testing::Test {
 protected:
  std::string program() const { return test::binaryPath("bin/record_args"); }
  // Puts the record path, exit code and number of output bytes first. The program does not record
  // these three, so tests compare the record with args alone.
  std::vector<std::string> fixtureArgs(int exitCode, long floodBytes, const std::vector<std::string>& args) const {
    std::vector<std::string> all{record(), std::to_string(exitCode), std::to_string(floodBytes)};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }
  std::string record() const { return folder / "record"; }

  test::TemporaryFolder folder;
  // Kept apart from the record's folder, so the working directory is a different place from where
  // the record goes.
  test::TemporaryFolder project;
  GioProcesses processes;
};

TEST_F(GioProcessesTest, RunPassesArgumentsAsTheyAreWithoutAShell) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-importPackage", "/tmp/vorn_sdk.unitypackage", "-projectPath", "-quit", "-batchMode"},
      {"-projectPath", "-batchmode"},
      {"two words", "", "$HOME", "a;b", "'quoted'", "\"double\"", "*", "Grüße"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::Message() << args.size() << " arguments");
    // A record left by the previous case could otherwise pass for this one's.
    std::filesystem::remove(record());
    int status = runToEnd(processes.run(program(), fixtureArgs(0, 0, args), project.path()));
    EXPECT_EQ(status, 0);
    Record seen = readRecord(record());
    EXPECT_EQ(seen.args, args);
    // Both sides are resolved first, since the child may report its directory with links followed
    // while the test's path still contains them.
    EXPECT_EQ(std::filesystem::canonical(seen.workingDirectory), std::filesystem::canonical(project.path()));
  }
}

TEST_F(GioProcessesTest, RunReturnsTheExitCode) {
  // Exit codes have eight bits on POSIX, so 255 is the highest a program can return.
  for (int code : {0, 1, 3, 42, 255}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(runToEnd(processes.run(program(), fixtureArgs(code, 0, {}), project.path())), code);
  }
}

TEST_F(GioProcessesTest, OutputThatWouldFillAPipeDoesNotBlockTheProgram) {
  // Far beyond what a pipe holds. If nobody took the output, the child would block while writing
  // and the run would never end; exit code 7 shows that it got through.
  constexpr long kFourMegabytes = 4L * 1024 * 1024;
  EXPECT_EQ(runToEnd(processes.run(program(), fixtureArgs(7, kFourMegabytes, {"flooded"}), project.path())), 7);
  EXPECT_EQ(readRecord(record()).args, std::vector<std::string>{"flooded"});
}

TEST_F(GioProcessesTest, RunOfAProgramThatCannotStartThrows) {
  struct Case {
    const char* name;
    std::string program;
    std::string workingDirectory;
  };
  // record() becomes a plain file without an execute bit just before the loop, so the second case
  // finds its program but cannot run it.
  const std::vector<Case> cases = {
      {"missing program", folder / "Editor/Unity", project.path()},
      {"not executable", record(), project.path()},
      {"missing working directory", program(), project / "gone"},
  };
  { std::ofstream(record()) << "plain file"; }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(runToEnd(processes.run(c.program, fixtureArgs(0, 0, {}), c.workingDirectory)), ProcessError);
  }
}

TEST_F(GioProcessesTest, StartDoesNotWaitAndLeavesNoZombie) {
  constexpr long kOneMegabyte = 1024L * 1024;
  // The megabyte of output matters here too: a child stuck on a full pipe would never exit, and
  // its /proc entry checked below would stay.
  ASSERT_TRUE(processes.start(program(), fixtureArgs(0, kOneMegabyte, {"-projectPath", "-batchmode"}), project.path()));

  ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(record()); }));
  Record seen = readRecord(record());
  EXPECT_EQ(seen.args, (std::vector<std::string>{"-projectPath", "-batchmode"}));
  EXPECT_EQ(std::filesystem::canonical(seen.workingDirectory), std::filesystem::canonical(project.path()));
  // A child that nobody reaped would stay listed (as a zombie).
  std::string entry = "/proc/" + std::to_string(seen.pid);
  EXPECT_TRUE(runUntil([&] { return !std::filesystem::exists(entry); })) << "process " << seen.pid << " was not reaped";
}

TEST_F(GioProcessesTest, StartOfAProgramThatCannotStartReportsFalse) {
  // The same failures that make run() throw come back from start() as a plain false, known as soon
  // as the call returns.
  EXPECT_FALSE(processes.start(folder / "Editor/Unity", {"-projectPath", "-batchmode"}, project.path()));
  EXPECT_FALSE(processes.start(program(), fixtureArgs(0, 0, {}), project / "gone"));
}

}  // namespace
}  // namespace vorn::engine
