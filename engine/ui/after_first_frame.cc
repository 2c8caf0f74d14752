#include "engine/ui/after_first_frame.h"

#include <glibmm/main.h>
#include <gtkmm/widget.h>

#include <utility>

namespace vorn::engine {

AfterFirstFrame::~AfterFirstFrame() { cancel(); }

void AfterFirstFrame::start(Gtk::Widget& widget, std::function<void()> action) {
  cancel();
  action_ = std::move(action);
  drawn_ = widget.signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>&) {
        runSoon();
        return false;
      },
      false);
  fallbackTimer_ = Glib::signal_timeout().connect(
      [this] {
        runSoon();
        return false;
      },
      static_cast<unsigned>(fallback_.count()));
}

void AfterFirstFrame::cancel() {
  drawn_.disconnect();
  fallbackTimer_.disconnect();
  idle_.disconnect();
  action_ = nullptr;
}

void AfterFirstFrame::runSoon() {
  if (idle_.connected()) return;
  drawn_.disconnect();
  fallbackTimer_.disconnect();
  // Below the drawing's priority, so the frame that is being drawn is on
  // screen first.
  idle_ = Glib::signal_idle().connect([this] {
    std::function<void()> action = std::move(action_);
    action_ = nullptr;
    if (action) action();
    return false;
  });
}

}  // namespace vorn::engine
