// Clipboard: the desktop's clipboard, for plain text.
#pragma once

#include <string>

namespace vorn::engine {

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Offers `text` to other programs; the clipboard takes it at once.
  virtual void setText(std::string text) = 0;
  // The text this program last put on the clipboard ("" before the first).
  virtual std::string text() const = 0;
};

}  // namespace vorn::engine
