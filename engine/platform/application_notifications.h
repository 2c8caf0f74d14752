// ApplicationNotifications: Notifications through the running application's
// own support (GNotification), so the desktop names and groups them by the
// application. Without a registered application nothing is shown.
#pragma once

#include "engine/platform/notifications.h"

namespace vorn::engine {

class ApplicationNotifications : public Notifications {
 public:
  void show(const std::string& id, const std::string& title, const std::string& body) override;
};

}  // namespace vorn::engine
