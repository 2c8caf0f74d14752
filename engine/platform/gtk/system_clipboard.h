// SystemClipboard: Clipboard on GTK's CLIPBOARD selection (the one that
// Ctrl+C and Ctrl+V use). Needs GTK initialised on a display.
#pragma once

#include <string>

#include "engine/platform/clipboard.h"

namespace vorn::engine {

class SystemClipboard : public Clipboard {
 public:
  void setText(std::string text) override;
  // What we last offered. Asking the desktop for the current contents would
  // need a round trip, which text() cannot wait for.
  std::string text() const override { return lastText_; }

 private:
  std::string lastText_;
};

}  // namespace vorn::engine
