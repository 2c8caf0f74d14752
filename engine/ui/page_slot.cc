/*
 * Swaps pages in a fixed order: the old page leaves its host's list and the widget tree before it
 * is retired, then the new one is nested, packed and mounted. The destructor destroys its page at
 * once instead of deferring.
 */
#include "engine/ui/page_slot.h"

#include "engine/ui/navigator.h"

namespace vorn::engine {

PageSlot::PageSlot() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {}

PageSlot::PageSlot(Page& host) : PageSlot() { host_ = &host; }

PageSlot::~PageSlot() {
  if (page_) {
    if (host_ != nullptr) host_->unnest(*page_);
    remove(page_->widget());
    destroyPageNow(std::move(page_));
  }
}

void PageSlot::setPage(std::unique_ptr<Page> page) {
  if (page_) {
    // The host keeps a plain pointer, which must be gone before the page is destroyed.
    if (host_ != nullptr) host_->unnest(*page_);
    remove(page_->widget());
    retirePage(std::move(page_));
  }
  page_ = std::move(page);
  if (!page_) return;
  if (host_ != nullptr) host_->nest(*page_);
  Gtk::Widget& content = page_->widget();
  content.set_hexpand(true);
  content.set_vexpand(true);
  pack_start(content, Gtk::PACK_EXPAND_WIDGET);
  content.show();
  // The navigator is looked up from the slot's parents, so a slot outside a navigator mounts its
  // page with nullptr.
  page_->mount(Navigator::of(*this));
}

}  // namespace vorn::engine
