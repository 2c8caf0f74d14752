// What the X server shows of a program, read with xdotool, xwininfo and xprop.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vorn::test {

// Ids of the mapped top-level windows of process `pid`.
std::vector<std::string> visibleWindowsOf(int pid);

// Waits until process `pid` shows at least one window; its ids, or none.
std::vector<std::string> waitForWindowsOf(int pid);

std::string windowName(const std::string& id);

// The WM_CLASS property as xprop prints it: "\"instance\", \"class\"".
std::string windowClass(const std::string& id);

// Width and height as the X server has them.
std::pair<int, int> windowSize(const std::string& id);

}  // namespace vorn::test
