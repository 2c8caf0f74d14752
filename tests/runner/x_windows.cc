#include "x_windows.h"

#include <glib.h>

#include <sstream>
#include <utility>

#include "poll_until.h"

namespace vorn::test {
namespace {

std::string run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  char* out = nullptr;
  int status = 0;
  if (!g_spawn_sync(nullptr, argv.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                    nullptr, nullptr, &out, nullptr, &status, nullptr)) {
    return {};
  }
  std::string text = out != nullptr ? out : "";
  g_free(out);
  return text;
}

int field(const std::string& text, const std::string& name) {
  const auto at = text.find(name);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size());
}

std::vector<std::string> searchVisibleWindowsOf(int pid) {
  std::istringstream lines(run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}));
  std::vector<std::string> ids;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) ids.push_back(line);
  }
  return ids;
}

}  // namespace

// xdotool walks every window of the display, and a window of another
// program that goes away during the walk can make it miss ours (seen about
// once in 70 searches while other programs open and close windows, as the
// tests run side by side). Such a miss does not repeat at once, so the
// answer is the first that two searches in a row agree on.
std::vector<std::string> visibleWindowsOf(int pid) {
  std::vector<std::string> previous = searchVisibleWindowsOf(pid);
  for (int search = 0; search < 8; ++search) {
    std::vector<std::string> current = searchVisibleWindowsOf(pid);
    if (current == previous) return current;
    previous = std::move(current);
  }
  return previous;
}

std::vector<std::string> waitForWindowsOf(int pid) {
  std::vector<std::string> ids;
  pollUntil([&] {
    ids = visibleWindowsOf(pid);
    return !ids.empty();
  });
  return ids;
}

std::string windowName(const std::string& id) {
  std::string name = run({"xdotool", "getwindowname", id});
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

std::string windowClass(const std::string& id) {
  std::string line = run({"xprop", "-id", id, "WM_CLASS"});
  while (!line.empty() && line.back() == '\n') line.pop_back();
  const auto equals = line.find(" = ");
  return equals == std::string::npos ? std::string() : line.substr(equals + 3);
}

std::pair<int, int> windowSize(const std::string& id) {
  const std::string info = run({"xwininfo", "-id", id});
  return {field(info, "Width: "), field(info, "Height: ")};
}

}  // namespace vorn::test
