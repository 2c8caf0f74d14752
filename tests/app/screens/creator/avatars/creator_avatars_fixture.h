// CreatorAvatarsTest: the creator's avatar pages in a window, signed in as
// the demo creator, against the stand-in services; with scripted choosers,
// real files under a temporary folder (the system's temporary directory
// and HOME point there, and so does the Flatpak sandbox's marker, which is
// absent unless a test writes it), and an editors folder holding one version whose
// "Editor/Unity" is our editor stand-in, which records each launch.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/screens/screen_test_fixture.h"
#include "doubles/scripted_file_chooser.h"
#include "engine/json/json_text.h"
#include "engine/platform/flatpak_sandbox.h"
#include "engine/platform/gio_files.h"
#include "engine/platform/temporary_folder.h"
#include "support/test_environment.h"

namespace vorn::test {

// Real files; the temporary directory, the cache folder and HOME are the
// test's folder.
class FolderFiles : public engine::GioFiles {
 public:
  explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}
  std::string temporaryDirectory() override { return folder_ + "/tmp"; }
  std::string cacheDirectory() override { return folder_ + "/home/.cache"; }
  std::optional<std::string> environment(std::string name) override {
    if (name == "HOME") return folder_ + "/home";
    return GioFiles::environment(name);
  }

 private:
  std::string folder_;
};

class CreatorAvatarsTest : public ScreenTest {
 protected:
  static constexpr const char* kVersion = "2022.3.22f1";

  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(folder_.path() + "/tmp");
    std::filesystem::create_directories(folder_.path() + "/home");
    std::filesystem::create_directories(folder_.path() + "/project");
    engine::Platform::instance().setFiles(std::make_unique<FolderFiles>(folder_.path()));
    auto chooser = std::make_unique<engine::ScriptedFileChooser>();
    chooser_ = chooser.get();
    engine::Platform::instance().setFileChooser(std::move(chooser));
    engine::Platform::instance().setSandbox(std::make_unique<engine::FlatpakSandbox>(sandboxOptions()));

    // The editors folder, named by the secret store's "unity" entry.
    std::filesystem::create_directories(editorsFolder() + "/" + kVersion + "/Editor");
    std::filesystem::copy_file(test::binaryPath("bin/vorn-unity-editor"), editorProgram());
    store("unity", editorsFolder());

    signInCreator();
    // The editor stand-in fetches the key hand-off from the test's listener.
    setenv("VORN_SDK_HANDOFF_PORT", std::to_string(UnityController::handoffPort()).c_str(), 1);
    unsetenv("VORN_UNITY_RECORD");
  }

  void TearDown() override {
    unsetenv("VORN_SDK_HANDOFF_PORT");
    ScreenTest::TearDown();
  }

  // Flatpak's marker, variables and document-portal mount, all in the
  // test's folder; the process's own FLATPAK_ID is not looked at.
  engine::FlatpakSandbox::Options sandboxOptions() const {
    engine::FlatpakSandbox::Options options;
    options.markerFile = folder_.path() + "/.flatpak-info";
    const std::string home = folder_.path() + "/home";
    options.environment = [home](const std::string& name) -> std::optional<std::string> {
      if (name == "HOME") return home;
      return std::nullopt;
    };
    options.documentMounts = {documentMount()};
    return options;
  }
  std::string documentMount() const { return folder_.path() + "/run/doc"; }

  std::string editorsFolder() const { return folder_.path() + "/editors"; }
  std::string editorProgram() const { return editorsFolder() + "/" + kVersion + "/Editor/Unity"; }
  std::string projectFolder() const { return folder_.path() + "/project"; }
  std::string packagePath() const { return folder_.path() + "/tmp/vorn_sdk.unitypackage"; }
  // Where the package goes when the temporary directory's name is taken.
  std::string privatePackagePath() const { return folder_.path() + "/home/.cache/vorn-uploader/vorn_sdk.unitypackage"; }
  std::string launchRecord() const { return editorsFolder() + "/" + kVersion + "/launches.jsonl"; }

  // The launches the editor stand-in recorded, one JSON object each.
  std::vector<engine::Json> launches() const {
    std::vector<engine::Json> found;
    std::ifstream record(launchRecord());
    std::string line;
    while (std::getline(record, line)) found.push_back(engine::parseJson(line));
    return found;
  }

  static std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TemporaryFolder folder_;
  engine::ScriptedFileChooser* chooser_ = nullptr;
};

}  // namespace vorn::test
