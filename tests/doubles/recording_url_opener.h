// RecordingUrlOpener: a UrlOpener for tests that opens nothing and keeps the
// addresses it was asked to open, in order.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/url_opener.h"

namespace vorn::engine {

class RecordingUrlOpener : public UrlOpener {
 public:
  Task<bool> open(std::string url) override;

  const std::vector<std::string>& opened() const { return opened_; }
  // The answer of later calls (true unless a test says otherwise).
  void setResult(bool result) { result_ = result; }

 private:
  std::vector<std::string> opened_;
  bool result_ = true;
};

}  // namespace vorn::engine
