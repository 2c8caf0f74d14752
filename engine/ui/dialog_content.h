// DialogContent: a page shown in a dialog or a bottom sheet instead of on
// the navigator's stack. It lives as long as the dialog is open: closing the
// dialog unmounts it and destroys it like a popped page, so its tasks end.
#pragma once

#include <memory>

#include "engine/ui/page.h"

namespace vorn::engine {

class ModalRoute;

class DialogContent : public Page {
 public:
  // Closes the dialog that shows this content; nothing when it is closed.
  void close();
  // True while the dialog is open.
  bool isOpen() const;

 private:
  friend class ModalRoute;
  std::weak_ptr<ModalRoute> route_;
};

}  // namespace vorn::engine
