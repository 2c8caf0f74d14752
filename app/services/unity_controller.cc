#include "app/services/unity_controller.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/constants.h"
#include "app/services/key_handoff_server.h"
#include "engine/platform/gtk/platform.h"
#include "engine/platform/process_error.h"
#include "engine/platform/secret_store_error.h"
#include "engine/state/process_reset.h"

namespace vorn {
namespace {

// One listener for the process, created at the first start on the port of
// the settings, and never closed while the program runs.
std::unique_ptr<KeyHandoffServer>& handoffServer() {
  static std::unique_ptr<KeyHandoffServer> server;
  [[maybe_unused]] static const bool registered = engine::onProcessReset([] {
    server.reset();
    UnityController::sdkAvatarId = 0;
  });
  return server;
}

constexpr const char* kEditorsFolderKey = "unity";
constexpr const char* kEditorProgram = "Editor/Unity";

std::string withForwardSlashes(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

std::function<std::string()>& handoffKey() {
  static std::function<std::string()> key;
  return key;
}

std::string handoffPayload() {
  const std::string key = handoffKey() ? handoffKey()() : std::string();
  return key + "\n" + std::to_string(UnityController::sdkAvatarId);
}

}  // namespace

engine::Task<void> UnityController::startServer() {
  std::unique_ptr<KeyHandoffServer>& server = handoffServer();
  if (!server) server = std::make_unique<KeyHandoffServer>(handoffPayload, settings().handoffPort);
  server->start();
  co_return;
}

void UnityController::setHandoffKey(std::function<std::string()> currentKey) { handoffKey() = std::move(currentKey); }

std::uint16_t UnityController::handoffPort() {
  const std::unique_ptr<KeyHandoffServer>& server = handoffServer();
  return server && server->listening() ? server->port() : 0;
}

bool UnityController::handoffPortHeld() {
  const std::unique_ptr<KeyHandoffServer>& server = handoffServer();
  return server && !server->listening() && server->portHeld();
}

engine::Task<std::string> UnityController::path() {
  // A desktop without a secret service (or with a locked one) has no
  // "unity" entry to give: the default folder is used, as for a store that
  // has no such entry, and the versions installed there are found.
  std::optional<std::string> stored;
  try {
    stored = co_await engine::Platform::instance().secretStore().read(kEditorsFolderKey);
  } catch (const engine::SecretStoreError&) {
  }
  if (stored) co_return *stored;
  co_return defaultPath();
}

std::string UnityController::defaultPath() {
  return engine::Platform::instance().files().environment("HOME").value_or("") + "/Unity/Hub/Editor";
}

engine::Task<std::vector<std::string>> UnityController::editors() {
  const std::string folder = co_await path();
  std::vector<std::string> entries = co_await engine::Platform::instance().files().listDirectory(folder);
  for (std::string& entry : entries) entry = folder + "/" + entry;
  co_return entries;
}

engine::Task<std::vector<std::string>> UnityController::editorNames() {
  std::vector<std::string> names = co_await editors();
  for (std::string& name : names) {
    const std::string entry = withForwardSlashes(name);
    name = entry.substr(entry.rfind('/') + 1);
  }
  co_return names;
}

std::string UnityController::editorProgram(const std::string& editorsFolder, const std::string& version) {
  return editorsFolder + "/" + version + "/" + kEditorProgram;
}

engine::Task<void> UnityController::openUnityProject(std::string version, std::string projectFolder,
                                                     std::optional<std::string> package) {
  engine::Platform& platform = engine::Platform::instance();
  engine::Processes& processes = platform.processes();
  // The editor is a host program: from inside a sandbox it is started on
  // the host (paths given here are host paths already).
  engine::Sandbox& sandbox = platform.sandbox();
  if (package) {
    // The project reaches the editor only as the working directory:
    // "-projectPath" is followed directly by the next option.
    const std::string importer = editorProgram(co_await path(), version);
    const engine::Launch import =
        sandbox.onHost({importer,
                        {"-importPackage", withForwardSlashes(*package), "-projectPath", "-quit", "-batchMode"},
                        projectFolder});
    // Its exit code is not looked at; a failed import still opens the editor.
    co_await processes.run(import.program, import.args, import.workingDirectory);
  }
  const std::string program = editorProgram(co_await path(), version);
  const engine::Launch editor = sandbox.onHost({program, {"-projectPath", "-batchmode"}, projectFolder});
  if (!processes.start(editor.program, editor.args, editor.workingDirectory)) {
    throw engine::ProcessError("cannot start " + program);
  }
}

}  // namespace vorn
