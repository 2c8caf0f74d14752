// Page: one screen of the application, its view and its state together.
//
// A page owns its child widgets as value members and builds its widget tree
// in its constructor; widget() returns the root of that tree. Whoever shows
// the page (a Navigator, a PageSlot, a dialog) mounts it: initState() runs
// once, then redraw() syncs the widgets with the state. Afterwards redraw()
// runs again whenever the page asks for it with requestRedraw(), typically
// from an observed object's announcement.
//
// When the page is left it is unmounted at once (mounted() turns false, its
// widget leaves the window and its code stops: no task of its scope resumes,
// no kept connection or whileMounted() callback runs) and destroyed later on
// the main loop: its tasks are cancelled, dispose() runs, then the object is
// deleted. The delay lets a page leave from inside one of its own tasks or
// signal handlers. So a page's code never asks whether the page is still
// shown: code that runs at all runs on a mounted page.
#pragma once

#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/async/task_scope.h"

namespace Gtk {
class Widget;
}

namespace vorn::engine {

class Navigator;

class Page {
 public:
  Page() = default;
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  virtual ~Page();

  // The root of the page's widget tree.
  virtual Gtk::Widget& widget() = 0;

  // Runs once, right after the page has been mounted.
  virtual void initState() {}
  // Brings the widgets in line with the state.
  virtual void redraw() {}
  // Releases what the page owns; runs after its tasks were cancelled and
  // before it is deleted.
  virtual void dispose() {}
  // False refuses back navigation (Escape, Alt+Left, the app bar's back
  // button); the page can still close itself with Navigator::pop().
  virtual bool canPop() { return true; }
  // Runs when the page above this one was popped and this page is on top
  // again: what it put off while covered (closing, a dialog) happens now.
  virtual void uncovered() {}

  // Schedules one redraw on the main loop; several requests before it runs
  // make one redraw. Nothing happens once the page is unmounted.
  void requestRedraw();

  // Work that belongs to the page. Its scope closes when the page is left,
  // so none of these tasks resumes afterwards, whatever it awaits (a read,
  // an Operation, a signal); they are destroyed with the page. Writes are
  // not the page's: see Operation (engine/async/operation.h).
  TaskScope& tasks() { return tasks_; }

  // Disconnected when the page is unmounted, so an observed object no longer
  // reaches a page that has gone.
  void keepConnection(sigc::connection connection);

  // `callback`, made to do nothing once the page is unmounted: for handlers
  // whose source outlives the page's widgets (an observed run, a gesture on
  // the window) and whose handle the page keeps until it is destroyed.
  template <typename Callback>
  auto whileMounted(Callback callback) {
    return [this, callback = std::move(callback)](auto&&... arguments) {
      if (mounted_) callback(std::forward<decltype(arguments)>(arguments)...);
    };
  }

  bool mounted() const { return mounted_; }
  // The navigator whose stack holds the page (or the page it is shown in).
  Navigator* navigator() const { return navigator_; }

  // Used by the hosts of pages (Navigator, PageSlot, dialogs).
  void mount(Navigator* navigator);
  void unmount();
  // A page shown inside this one is unmounted with it.
  void nest(Page& inner);
  void unnest(Page& inner);

 private:
  TaskScope tasks_;
  std::vector<sigc::connection> connections_;
  std::vector<Page*> nested_;
  sigc::connection redrawIdle_;
  Navigator* navigator_ = nullptr;
  bool mounted_ = false;
  bool initialised_ = false;
};

// Unmounts `page` and destroys it on the main loop, before any other pending
// event is handled: tasks cancelled, dispose(), delete. Safe to call from
// inside one of the page's own tasks or handlers.
void retirePage(std::unique_ptr<Page> page);

// Destroys `page` at once. Only for owners that are sure no code of the page
// is running (a navigator being destroyed).
void destroyPageNow(std::unique_ptr<Page> page);

}  // namespace vorn::engine
