#include "watched_display.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace vorn::test {

WatchedDisplay::WatchedDisplay() {
  // Xvfb writes the number it picked to the pipe once it takes clients.
  int pipe[2];
  if (::pipe(pipe) != 0) return;
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(
      GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE));
  g_subprocess_launcher_take_fd(launcher, pipe[1], 3);
  server_ = g_subprocess_launcher_spawn(launcher, nullptr, "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24",
                                        "-nolisten", "tcp", nullptr);
  g_object_unref(launcher);
  std::string number;
  char c = 0;
  while (server_ != nullptr && ::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipe[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  watcher_ = XOpenDisplay(name_.c_str());
  if (watcher_ == nullptr) return;
  XSelectInput(watcher_, DefaultRootWindow(watcher_), SubstructureNotifyMask);
  XSync(watcher_, False);
}

WatchedDisplay::~WatchedDisplay() {
  if (watcher_ != nullptr) XCloseDisplay(watcher_);
  if (server_ != nullptr) {
    g_subprocess_send_signal(server_, SIGTERM);
    g_subprocess_wait(server_, nullptr, nullptr);
    g_object_unref(server_);
  }
}

int WatchedDisplay::mappedWindows() {
  if (watcher_ == nullptr) return 0;
  XSync(watcher_, False);
  while (XPending(watcher_) > 0) {
    XEvent event;
    XNextEvent(watcher_, &event);
    if (event.type == MapNotify) ++mapped_;
  }
  return mapped_;
}

}  // namespace vorn::test
