// AfterFirstFrame: runs an action once, right after a widget is first drawn
// (from the main loop, never from inside the drawing), or after a second
// when it is never drawn (a window kept hidden). Work that the first frame
// does not show, such as a page's first request, starts here, so the window
// appears without waiting for it.
//
//   versionCheck_.start(root_, [this] { tasks().spawn(checkVersion()); });
//
// Destroying the object (with the page that owns it) cancels what has not
// run yet.
#pragma once

#include <sigc++/connection.h>

#include <chrono>
#include <functional>

namespace Gtk {
class Widget;
}

namespace vorn::engine {

class AfterFirstFrame {
 public:
  static constexpr std::chrono::milliseconds kFallback{1000};

  explicit AfterFirstFrame(std::chrono::milliseconds fallback = kFallback) : fallback_(fallback) {}
  AfterFirstFrame(const AfterFirstFrame&) = delete;
  AfterFirstFrame& operator=(const AfterFirstFrame&) = delete;
  ~AfterFirstFrame();

  // Replaces an action still waiting.
  void start(Gtk::Widget& widget, std::function<void()> action);
  void cancel();
  bool pending() const { return static_cast<bool>(action_); }

 private:
  void runSoon();

  const std::chrono::milliseconds fallback_;
  std::function<void()> action_;
  sigc::connection drawn_;
  sigc::connection fallbackTimer_;
  sigc::connection idle_;
};

}  // namespace vorn::engine
