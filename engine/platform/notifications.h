// Notifications: a message on the desktop, outside the window, for news the
// user should not miss while another window has the focus.
#pragma once

#include <string>

namespace vorn::engine {

class Notifications {
 public:
  virtual ~Notifications() = default;

  // Shows the notification `id`, replacing an earlier one of the same id.
  virtual void show(const std::string& id, const std::string& title, const std::string& body) = 0;
};

}  // namespace vorn::engine
