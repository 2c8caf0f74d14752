// UnityController: the app's side of the Unity editor and of the Unity-side
// SDK. Static operations and one static field; nothing else is kept.
//
// The editors folder holds one folder per installed editor version (Unity
// Hub's layout), each with its program at "Editor/Unity". The folder is the
// secret store's "unity" entry when there is one (only read, never
// written), else HOME + "/Unity/Hub/Editor"; a store that cannot be read
// counts as one without the entry.
//
// Starting the editor on a project: with a package, a first run imports it
// and is waited for; then the editor is started for the creator and left to
// run on its own. Both go straight to the program, without a shell, with the
// project folder as working directory; their output is discarded so they
// never block on it (see engine::Processes). Inside a Flatpak sandbox both
// go through `flatpak-spawn --host` with the same arguments, the project
// folder (a host path) as the host side's working directory
// (engine::Sandbox::onHost). The hand-off below needs nothing of the
// kind: the sandbox shares the host's network.
//
// The key hand-off: every client that connects to 127.0.0.1:9067 gets the
// key of the moment (see setHandoffKey), a line feed and sdkAvatarId in
// decimal, then the end of the stream. The controller knows nothing of the
// account that the key comes from; the app joins the two at start
// (app/creator_key_handoff.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"

namespace vorn {

class UnityController {
 public:
  // The avatar record for which "Prepare SDK" was last pressed in this run;
  // 0 until then. Read at each hand-off connection.
  static inline std::int64_t sdkAvatarId = 0;

  // The editors folder; the default one also when the secret store cannot
  // be read.
  static engine::Task<std::string> path();
  // HOME + "/Unity/Hub/Editor" ("/Unity/Hub/Editor" without HOME, which
  // does not exist).
  static std::string defaultPath();
  // The entries of the editors folder as paths (folder + "/" + name), in
  // the order the file system lists them: files, folders and links alike,
  // nothing sorted or filtered. A folder that cannot be listed fails the
  // task (engine::FileError).
  static engine::Task<std::vector<std::string>> editors();
  // The last piece of each entry's path (backslashes read as "/"): the installed
  // versions' names, in the order of editors().
  static engine::Task<std::vector<std::string>> editorNames();
  // The editor program of a version: path + "/" + version + "/Editor/Unity".
  static std::string editorProgram(const std::string& editorsFolder, const std::string& version);
  // Starts the editor of `version` on `projectFolder`, importing `package`
  // first when there is one. Fails (engine::ProcessError) when the program
  // cannot be started; an import that exits with an error still leads to
  // the editor start. The editor itself is never waited for.
  static engine::Task<void> openUnityProject(std::string version, std::string projectFolder,
                                             std::optional<std::string> package);

  // Starts the key hand-off listener. Called after every creator sign-in
  // attempt and every successful start-up fetch; later calls keep the one
  // listener (or try again if the port was held by another program). A port
  // that cannot be bound is told on the avatars page (handoffPortHeld); the
  // first failure is also written to standard output.
  static engine::Task<void> startServer();

  // Where the hand-off takes the key from, asked at each connection. Until
  // it is set, and whenever it answers "", clients get an empty key.
  static void setHandoffKey(std::function<std::string()> currentKey);

  // The port the hand-off listener is bound to; 0 while nothing listens.
  static std::uint16_t handoffPort();
  // Whether the last start found the hand-off port held by another
  // program: the Unity-side SDK would then get its key from that program.
  static bool handoffPortHeld();
};

}  // namespace vorn
