// MemoryClipboard: a Clipboard for tests that keeps the text in memory.
#pragma once

#include <string>
#include <utility>

#include "engine/platform/clipboard.h"

namespace vorn::engine {

class MemoryClipboard : public Clipboard {
 public:
  void setText(std::string text) override {
    text_ = std::move(text);
    ++writes_;
  }
  std::string text() const override { return text_; }

  // How often setText ran, so a test sees a copy of an empty text too.
  int writes() const { return writes_; }

 private:
  std::string text_;
  int writes_ = 0;
};

}  // namespace vorn::engine
