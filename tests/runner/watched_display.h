// An X display of the test's own (a private Xvfb), watched from the moment
// it is ready: it counts every window that any program maps on it. A
// program shown on it can be checked for windows even after it has ended,
// and no other test's window is ever counted.
#pragma once

#include <gio/gio.h>

#include <string>

typedef struct _XDisplay Display;

namespace vorn::test {

class WatchedDisplay {
 public:
  WatchedDisplay();
  ~WatchedDisplay();
  WatchedDisplay(const WatchedDisplay&) = delete;
  WatchedDisplay& operator=(const WatchedDisplay&) = delete;

  bool ready() const { return watcher_ != nullptr; }
  // ":N", for a program's DISPLAY.
  const std::string& name() const { return name_; }
  // Windows mapped so far; the X server has answered everything sent before.
  int mappedWindows();

 private:
  GSubprocess* server_ = nullptr;
  Display* watcher_ = nullptr;
  std::string name_;
  int mapped_ = 0;
};

}  // namespace vorn::test
