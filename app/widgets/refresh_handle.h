// RefreshHandle: what a list page keeps in its state to start a refresh of
// its MaterialRefresh itself, exactly as if the user had pulled.
//
//   state:   RefreshHandle refreshHandle_;
//   start:   refreshHandle_.showAfterFirstFrame();   // loads with the indicator
//   button:  refreshHandle_.drive(refreshButton_);
//
// The handle is attached once its MaterialRefresh is on screen; before that
// show() does nothing. A show() while a refresh runs starts no second one.
#pragma once

#include <sigc++/signal.h>

namespace Gtk {
class Button;
}

namespace vorn {

class MaterialRefresh;

class RefreshHandle {
 public:
  RefreshHandle() = default;
  RefreshHandle(const RefreshHandle&) = delete;
  RefreshHandle& operator=(const RefreshHandle&) = delete;
  ~RefreshHandle();

  // Shows the indicator and runs the refresh action; false (and nothing
  // happens) when no view is attached yet or a refresh is still running.
  bool show();
  // Calls show() once, right after the attached view has drawn its first
  // frame (at the next turn of the loop when it already has).
  void showAfterFirstFrame();

  // Makes `button` the page's "Refresh" button: pressing it calls show(),
  // and it can be pressed only once the view is attached (not during the
  // page's first build). The button must live as long as the handle.
  void drive(Gtk::Button& button);

  bool attached() const { return view_ != nullptr; }
  bool refreshing() const;
  // Emitted when the handle is attached and when a refresh starts or ends,
  // so a page can redraw its refresh button.
  sigc::signal<void()>& signalChanged() { return changed_; }

 private:
  friend class MaterialRefresh;
  void attach(MaterialRefresh* view);
  void detach(MaterialRefresh* view);
  void notify() { changed_.emit(); }

  MaterialRefresh* view_ = nullptr;
  bool showPending_ = false;
  sigc::signal<void()> changed_;
};

}  // namespace vorn
