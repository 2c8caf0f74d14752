// RecordingNotifications: Notifications for tests that shows nothing and
// keeps what it was asked to show, in order.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/notifications.h"

namespace vorn::engine {

class RecordingNotifications : public Notifications {
 public:
  struct Shown {
    std::string id;
    std::string title;
    std::string body;
  };

  void show(const std::string& id, const std::string& title, const std::string& body) override {
    shown_.push_back({id, title, body});
  }

  const std::vector<Shown>& shown() const { return shown_; }

 private:
  std::vector<Shown> shown_;
};

}  // namespace vorn::engine
