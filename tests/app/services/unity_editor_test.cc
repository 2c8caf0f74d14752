// UnityController's side of the Unity editor: the editors folder, the
// installed versions, and the exact launches of openUnityProject.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "app/services/unity_controller.h"
#include "doubles/recording_processes.h"
#include "doubles/scripted_sandbox.h"
#include "engine/platform/file_error.h"
#include "engine/platform/gio_files.h"
#include "engine/platform/process_error.h"
#include "engine/platform/temporary_folder.h"

namespace vorn::test {
namespace {

// Real files, with HOME of our choosing.
class HomeFiles : public engine::GioFiles {
 public:
  explicit HomeFiles(std::optional<std::string> home) : home_(std::move(home)) {}
  std::optional<std::string> environment(std::string name) override {
    if (name == "HOME") return home_;
    return GioFiles::environment(name);
  }

 private:
  std::optional<std::string> home_;
};

class UnityEditorTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    useHome(folder_.path());
    auto processes = std::make_unique<engine::RecordingProcesses>();
    processes_ = processes.get();
    engine::Platform::instance().setProcesses(std::move(processes));
    useSandbox(false);
  }

  void useSandbox(bool sandboxed) {
    engine::Platform::instance().setSandbox(std::make_unique<engine::ScriptedSandbox>(sandboxed));
  }

  void useHome(std::optional<std::string> home) {
    engine::Platform::instance().setFiles(std::make_unique<HomeFiles>(std::move(home)));
  }

  // The order in which the file system lists a folder.
  static std::vector<std::string> listingOrder(const std::string& path) {
    std::vector<std::string> names;
    GDir* dir = g_dir_open(path.c_str(), 0, nullptr);
    while (const char* name = g_dir_read_name(dir)) names.push_back(name);
    g_dir_close(dir);
    return names;
  }

  TemporaryFolder folder_;
  engine::RecordingProcesses* processes_ = nullptr;
};

TEST_F(UnityEditorTest, TheEditorsFolderIsTheStoredOneOrUnderHome) {
  EXPECT_EQ(UnityController::defaultPath(), folder_.path() + "/Unity/Hub/Editor");
  EXPECT_EQ(runToEnd(UnityController::path()), folder_.path() + "/Unity/Hub/Editor");
  store("unity", "/opt/unity/editors");
  EXPECT_EQ(runToEnd(UnityController::path()), "/opt/unity/editors");
  EXPECT_EQ(stored("unity"), "/opt/unity/editors");  // only read

  useHome(std::nullopt);
  EXPECT_EQ(UnityController::defaultPath(), "/Unity/Hub/Editor");
}

TEST_F(UnityEditorTest, AStoreThatCannotBeReadCountsAsOneWithoutTheEntry) {
  // A desktop without a secret service: the versions under HOME are found.
  const std::string editors = folder_.path() + "/Unity/Hub/Editor";
  std::filesystem::create_directories(editors + "/2022.3.22f1/Editor");
  store("unity", "/opt/unity/editors");
  secrets_->setUnavailable(true);
  EXPECT_EQ(runToEnd(UnityController::path()), editors);
  EXPECT_EQ(runToEnd(UnityController::editorNames()), std::vector<std::string>{"2022.3.22f1"});
  runToEnd(UnityController::openUnityProject("2022.3.22f1", folder_.path(), std::nullopt));
  ASSERT_EQ(processes_->launches().size(), 1u);
  EXPECT_EQ(processes_->launches()[0].program, editors + "/2022.3.22f1/Editor/Unity");
  secrets_->setUnavailable(false);
}

TEST_F(UnityEditorTest, EditorNamesAreTheEntriesInListingOrder) {
  const std::string editors = folder_.path() + "/Unity/Hub/Editor";
  std::filesystem::create_directories(editors + "/2022.3.22f1/Editor");
  std::filesystem::create_directories(editors + "/6000.0.23f1");
  std::ofstream(editors + "/stray.txt") << "not an editor";

  const std::vector<std::string> expected = listingOrder(editors);
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(runToEnd(UnityController::editorNames()), expected);
  std::vector<std::string> paths;
  for (const std::string& name : expected) paths.push_back(editors + "/" + name);
  EXPECT_EQ(runToEnd(UnityController::editors()), paths);

  // A stored folder wins; its entries are named the same way.
  store("unity", editors + "/2022.3.22f1");
  EXPECT_EQ(runToEnd(UnityController::editorNames()), std::vector<std::string>{"Editor"});
}

TEST_F(UnityEditorTest, AFolderThatCannotBeListedFails) {
  EXPECT_THROW(runToEnd(UnityController::editorNames()), engine::FileError);
  useHome(std::nullopt);
  EXPECT_THROW(runToEnd(UnityController::editorNames()), engine::FileError);
}

TEST_F(UnityEditorTest, ImportsThePackageThenStartsTheEditor) {
  store("unity", "/opt/unity/editors");
  processes_->queueExitCode(1);  // a failed import still opens the editor
  runToEnd(UnityController::openUnityProject("2022.3.22f1", "/home/c/My Project", "/tmp/vorn_sdk.unitypackage"));
  const std::string program = "/opt/unity/editors/2022.3.22f1/Editor/Unity";
  const std::vector<engine::RecordingProcesses::Launch> launches = processes_->launches();
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].program, program);
  EXPECT_EQ(launches[0].args, (std::vector<std::string>{"-importPackage", "/tmp/vorn_sdk.unitypackage", "-projectPath",
                                                        "-quit", "-batchMode"}));
  EXPECT_EQ(launches[0].workingDirectory, "/home/c/My Project");
  EXPECT_TRUE(launches[0].waited);
  EXPECT_EQ(launches[1].program, program);
  EXPECT_EQ(launches[1].args, (std::vector<std::string>{"-projectPath", "-batchmode"}));
  EXPECT_EQ(launches[1].workingDirectory, "/home/c/My Project");
  EXPECT_FALSE(launches[1].waited);
}

TEST_F(UnityEditorTest, InASandboxBothRunsGoToTheHostThroughFlatpakSpawn) {
  useSandbox(true);
  store("unity", "/home/deck/Unity/Hub/Editor");
  runToEnd(UnityController::openUnityProject("2022.3.22f1", "/home/deck/Projects/Fox",
                                             "/home/deck/.var/app/app.vorn.Uploader/cache/vorn_sdk.unitypackage"));
  const std::string program = "/home/deck/Unity/Hub/Editor/2022.3.22f1/Editor/Unity";
  const std::vector<engine::RecordingProcesses::Launch> launches = processes_->launches();
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].program, "flatpak-spawn");
  EXPECT_EQ(launches[0].args,
            (std::vector<std::string>{"--host", "--directory=/home/deck/Projects/Fox", program, "-importPackage",
                                      "/home/deck/.var/app/app.vorn.Uploader/cache/vorn_sdk.unitypackage",
                                      "-projectPath", "-quit", "-batchMode"}));
  EXPECT_TRUE(launches[0].waited);
  EXPECT_EQ(launches[1].program, "flatpak-spawn");
  EXPECT_EQ(launches[1].args, (std::vector<std::string>{"--host", "--directory=/home/deck/Projects/Fox", program,
                                                        "-projectPath", "-batchmode"}));
  EXPECT_FALSE(launches[1].waited);
  // flatpak-spawn itself runs where the app runs; the host folder may not
  // exist inside the sandbox.
  for (const engine::RecordingProcesses::Launch& launch : launches) EXPECT_EQ(launch.workingDirectory, "");
}

TEST_F(UnityEditorTest, TheImportIsAwaitedBeforeTheEditorStarts) {
  processes_->holdRuns(true);
  engine::Task<void> opening = UnityController::openUnityProject("v", "/p", "/t/pkg");
  ASSERT_TRUE(runUntil([&] { return processes_->pendingRuns() == 1; }));
  EXPECT_EQ(processes_->launches().size(), 1u);
  processes_->finishRun(0);
  runToEnd(std::move(opening));
  EXPECT_EQ(processes_->launches().size(), 2u);
}

TEST_F(UnityEditorTest, PackageBackslashesBecomeSlashes) {
  runToEnd(UnityController::openUnityProject("v", "C:\\Projects\\Mine", "C:\\Temp\\vorn_sdk.unitypackage"));
  ASSERT_EQ(processes_->launches().size(), 2u);
  EXPECT_EQ(processes_->launches()[0].args[1], "C:/Temp/vorn_sdk.unitypackage");
  // The project folder goes as it is, as the working directory only.
  EXPECT_EQ(processes_->launches()[0].workingDirectory, "C:\\Projects\\Mine");
}

TEST_F(UnityEditorTest, WithoutAPackageOnlyTheEditorStarts) {
  runToEnd(UnityController::openUnityProject("2022.3.22f1", "/p", std::nullopt));
  ASSERT_EQ(processes_->launches().size(), 1u);
  EXPECT_EQ(processes_->launches()[0].program, folder_.path() + "/Unity/Hub/Editor/2022.3.22f1/Editor/Unity");
  EXPECT_EQ(processes_->launches()[0].args, (std::vector<std::string>{"-projectPath", "-batchmode"}));
  EXPECT_FALSE(processes_->launches()[0].waited);
}

TEST_F(UnityEditorTest, AProgramThatCannotStartEndsTheOpening) {
  processes_->failLaunches(true);
  EXPECT_THROW(runToEnd(UnityController::openUnityProject("v", "/p", "/pkg")), engine::ProcessError);
  EXPECT_TRUE(processes_->launches().empty());
  EXPECT_THROW(runToEnd(UnityController::openUnityProject("v", "/p", std::nullopt)), engine::ProcessError);
}

}  // namespace
}  // namespace vorn::test
