// ModalHandle: what the opener of a dialog or bottom sheet keeps to close it
// or to hear that it closed. Copies refer to the same dialog; a handle that
// outlives its dialog does nothing.
#pragma once

#include <functional>
#include <memory>

namespace vorn::engine {

class ModalRoute;

class ModalHandle {
 public:
  ModalHandle() = default;
  explicit ModalHandle(std::weak_ptr<ModalRoute> route) : route_(std::move(route)) {}

  void close() const;
  bool isOpen() const;
  // Runs once, after the dialog was closed by any means (outside click,
  // Escape, close(), its page being popped). Not called when the dialog is
  // already closed.
  void onClosed(std::function<void()> callback) const;

 private:
  std::weak_ptr<ModalRoute> route_;
};

}  // namespace vorn::engine
