/*
 * Layers a page and its dialogs in one overlay. modals_ is kept in opening order, so its last
 * entry is the top dialog, and both opening and closing update the sensitivity before they move
 * the focus. The navigator normally takes the page out with releasePage(); a frame destroyed with
 * its page still inside destroys that page itself.
 */
#include "engine/ui/route_frame.h"

#include <glibmm/main.h>

#include <algorithm>

#include "engine/ui/modal_route.h"
#include "engine/ui/widget_tree.h"

namespace vorn::engine {

namespace {
constexpr const char* kFrameKey = "vorn-route-frame";
}

RouteFrame::RouteFrame(Navigator& navigator, std::unique_ptr<Page> page, RouteOptions options)
    : navigator_(navigator), page_(std::move(page)), options_(std::move(options)) {
  g_object_set_data(G_OBJECT(overlay_.gobj()), kFrameKey, this);
  Gtk::Widget& content = page_->widget();
  content.set_hexpand(true);
  content.set_vexpand(true);
  overlay_.add(content);
  content.show();
  overlay_.show();
}

RouteFrame::~RouteFrame() {
  g_object_set_data(G_OBJECT(overlay_.gobj()), kFrameKey, nullptr);
  closeAllModals();
  if (page_) {
    overlay_.remove();
    destroyPageNow(std::move(page_));
  }
}

RouteFrame* RouteFrame::enclosing(const Gtk::Widget& widget) {
  for (auto* node = const_cast<Gtk::Widget*>(&widget); node != nullptr; node = node->get_parent()) {
    if (auto* frame = static_cast<RouteFrame*>(g_object_get_data(G_OBJECT(node->gobj()), kFrameKey))) return frame;
  }
  return nullptr;
}

ModalHandle RouteFrame::openModal(std::shared_ptr<ModalRoute> modal) {
  modals_.push_back(modal);
  overlay_.add_overlay(modal->widget());
  modal->attach(*this, &navigator_);
  // The page and older dialogs stop taking input before the focus moves into the new one.
  updateSensitivity();
  modal->moveFocusInside();
  return ModalHandle(modal);
}

void RouteFrame::closeModal(ModalRoute& modal) {
  auto found = std::find_if(modals_.begin(), modals_.end(), [&](const auto& entry) { return entry.get() == &modal; });
  // Closing a dialog that has already left the list does nothing.
  if (found == modals_.end()) return;
  // The list may hold the last reference, so this copy keeps the dialog alive past the erase.
  std::shared_ptr<ModalRoute> closing = *found;
  modals_.erase(found);
  // Named explicitly because the overlay's own remove() takes no argument and removes the page's
  // widget.
  overlay_.Gtk::Container::remove(closing->widget());
  // Must precede the focus test: while the page is insensitive, so are the controls in it, and the
  // focus would not return.
  updateSensitivity();
  // Back to where the keyboard was before the dialog, if that is still here.
  Gtk::Widget* previous = closing->focusBefore();
  if (!modals_.empty()) {
    modals_.back()->moveFocusInside();
  } else if (previous != nullptr && containsWidget(overlay_, previous) && previous->is_sensitive()) {
    previous->grab_focus();
  }
  closing->detach();
  // The dialog may be closing from one of its own handlers; its widgets go
  // when that handler has returned.
  Glib::signal_idle().connect_once([closing] {});
}

void RouteFrame::closeAllModals() {
  while (!modals_.empty()) closeModal(*modals_.back());
}

ModalRoute* RouteFrame::topModal() { return modals_.empty() ? nullptr : modals_.back().get(); }

std::unique_ptr<Page> RouteFrame::releasePage() {
  if (page_) overlay_.remove();
  // Leaves page_ null, so page() returns nullptr and the destructor skips the page.
  return std::move(page_);
}

void RouteFrame::updateSensitivity() {
  if (page_) page_->widget().set_sensitive(modals_.empty());
  // With three dialogs open, indexes 0 and 1 are disabled and 2 takes input.
  for (std::size_t i = 0; i < modals_.size(); ++i) modals_[i]->surface().set_sensitive(i + 1 == modals_.size());
}

}  // namespace vorn::engine
