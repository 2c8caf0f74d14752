#include "engine/platform/application_notifications.h"

#include <gio/gio.h>

namespace vorn::engine {

void ApplicationNotifications::show(const std::string& id, const std::string& title, const std::string& body) {
  GApplication* application = g_application_get_default();
  if (application == nullptr || !g_application_get_is_registered(application)) return;
  GNotification* notification = g_notification_new(title.c_str());
  g_notification_set_body(notification, body.c_str());
  // Without an action of its own, a click activates the application, which
  // brings its window back.
  g_application_send_notification(application, id.c_str(), notification);
  g_object_unref(notification);
}

}  // namespace vorn::engine
