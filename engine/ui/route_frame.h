// RouteFrame: one entry of a Navigator's stack. It draws
//
//   overlay_ (Gtk::Overlay, a child of the navigator's Gtk::Stack)
//   ├── the page's widget
//   └── the open dialogs and sheets of this route, newest on top
//
// Dialogs belong to the route that was on top when they opened: a page
// pushed later covers them, and popping the route closes them.
#pragma once

#include <gtkmm/overlay.h>

#include <memory>
#include <vector>

#include "engine/ui/modal_handle.h"
#include "engine/ui/page.h"
#include "engine/ui/route_options.h"

namespace vorn::engine {

class ModalRoute;
class Navigator;

class RouteFrame {
 public:
  RouteFrame(Navigator& navigator, std::unique_ptr<Page> page, RouteOptions options);
  RouteFrame(const RouteFrame&) = delete;
  RouteFrame& operator=(const RouteFrame&) = delete;
  ~RouteFrame();

  // The frame that holds `widget`, or nullptr.
  static RouteFrame* enclosing(const Gtk::Widget& widget);

  Gtk::Widget& widget() { return overlay_; }
  Navigator& navigator() { return navigator_; }
  Page* page() { return page_.get(); }
  const RouteOptions& options() const { return options_; }
  RouteOptions& options() { return options_; }

  ModalHandle openModal(std::shared_ptr<ModalRoute> modal);
  void closeModal(ModalRoute& modal);
  void closeAllModals();
  ModalRoute* topModal();
  std::size_t modalCount() const { return modals_.size(); }

  // Takes the page out of the frame (its widget leaves the overlay).
  std::unique_ptr<Page> releasePage();

  // The control that had the keyboard when a page was pushed over this one.
  void setCoveredFocus(Gtk::Widget* widget) { coveredFocus_ = widget; }
  Gtk::Widget* coveredFocus() const { return coveredFocus_; }

 private:
  void updateSensitivity();

  Navigator& navigator_;
  Gtk::Overlay overlay_;
  std::unique_ptr<Page> page_;
  RouteOptions options_;
  std::vector<std::shared_ptr<ModalRoute>> modals_;
  Gtk::Widget* coveredFocus_ = nullptr;
};

}  // namespace vorn::engine
