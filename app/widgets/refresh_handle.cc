#include "app/widgets/refresh_handle.h"

#include <gtkmm/button.h>

#include "app/widgets/material_refresh.h"

namespace vorn {

RefreshHandle::~RefreshHandle() {
  if (view_ != nullptr) view_->forgetHandle();
}

bool RefreshHandle::show() { return view_ != nullptr && view_->show(); }

void RefreshHandle::drive(Gtk::Button& button) {
  button.signal_clicked().connect([this] { show(); });
  button.set_sensitive(attached());
  changed_.connect([this, &button] { button.set_sensitive(attached()); });
}

void RefreshHandle::showAfterFirstFrame() {
  if (view_ != nullptr) {
    view_->showAfterFirstFrame();
  } else {
    // Handed over when the view attaches.
    showPending_ = true;
  }
}

bool RefreshHandle::refreshing() const { return view_ != nullptr && view_->refreshing(); }

void RefreshHandle::attach(MaterialRefresh* view) {
  if (view_ == view) return;
  view_ = view;
  if (showPending_) {
    showPending_ = false;
    view_->showAfterFirstFrame();
  }
  notify();
}

void RefreshHandle::detach(MaterialRefresh* view) {
  // Silent: a view goes away with its page, which is past redrawing.
  if (view_ == view) view_ = nullptr;
}

}  // namespace vorn
