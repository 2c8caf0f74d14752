// vorn-unity-editor: a stand-in for the Unity editor, installed as
// "Editor/Unity" inside a version folder of an editors folder (Unity Hub's
// layout), so the app starts it exactly as it would start the editor.
//
// Each launch appends one JSON line to its record and exits:
//   {"pid":…,"cwd":"…","args":[…],"handoff":{…}}
// The record is $VORN_UNITY_RECORD when set, else "launches.jsonl" in the
// version folder (two levels above the program).
//
// A launch without "-quit" is the editor the creator works in: it plays the
// Vorn SDK inside the project and fetches the key hand-off from the app
// (port $VORN_SDK_HANDOFF_PORT, else 9067). The record keeps the avatar
// number and only the length of the API key, which is a secret.
//
// The record is written with one write() on a file opened for appending,
// so lines of launches that run at once never mix.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "handoff_client.h"

namespace {

std::string ownFolder() {
  std::vector<char> path(PATH_MAX + 1, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), PATH_MAX);
  if (n <= 0) return ".";
  std::string exe(path.data(), static_cast<std::size_t>(n));
  return exe.substr(0, exe.rfind('/'));
}

std::string recordPath() {
  if (const char* record = std::getenv("VORN_UNITY_RECORD"); record != nullptr && *record != '\0') return record;
  // <version>/Editor/Unity → <version>/launches.jsonl
  const std::string editorFolder = ownFolder();
  return editorFolder.substr(0, editorFolder.rfind('/')) + "/launches.jsonl";
}

nlohmann::ordered_json fetchHandoff() {
  using namespace vorn::standin;
  const std::uint16_t port = handoffPortFromEnvironment("VORN_SDK_HANDOFF_PORT");
  std::string error;
  const std::optional<std::string> bytes = readHandoff(port, &error);
  if (!bytes) return {{"port", port}, {"error", error}};
  const std::optional<Handoff> handoff = parseHandoff(*bytes);
  if (!handoff) return {{"port", port}, {"error", "no line feed"}};
  return {{"port", port}, {"keyLength", handoff->apiKey.size()}, {"avatarId", handoff->avatarId}};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<char> cwd(PATH_MAX + 1, '\0');
  if (getcwd(cwd.data(), PATH_MAX) == nullptr) cwd[0] = '\0';

  nlohmann::ordered_json launch = {{"pid", getpid()}, {"cwd", cwd.data()}, {"args", args}};
  bool quits = false;
  for (const std::string& arg : args) quits = quits || arg == "-quit";
  if (!quits) launch["handoff"] = fetchHandoff();

  const std::string line = launch.dump() + "\n";
  const int fd = open(recordPath().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return 3;
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(fd);
  return written ? 0 : 3;
}
