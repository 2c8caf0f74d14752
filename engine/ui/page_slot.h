// PageSlot: a place inside a page that shows one page at a time (the main
// screen's selected destination). Setting a new page mounts it and retires
// the old one exactly as a navigator retires a popped page: unmounted and
// hidden at once, destroyed on the main loop. A slot inside a page is given
// that page: the page it shows is left together with it.
#pragma once

#include <gtkmm/box.h>

#include <memory>

#include "engine/ui/page.h"

namespace vorn::engine {

class PageSlot : public Gtk::Box {
 public:
  PageSlot();
  explicit PageSlot(Page& host);
  ~PageSlot() override;

  // Shows `page` in place of the current one (nullptr shows nothing). The
  // page is mounted with the navigator that shows the slot.
  void setPage(std::unique_ptr<Page> page);
  Page* page() const { return page_.get(); }

 private:
  Page* host_ = nullptr;
  std::unique_ptr<Page> page_;
};

}  // namespace vorn::engine
