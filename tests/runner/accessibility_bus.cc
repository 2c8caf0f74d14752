#include "accessibility_bus.h"

#include <gio/gio.h>

#include "poll_until.h"

namespace vorn::test {
namespace {

// Asks the session bus's org.a11y.Bus for the accessibility bus's address.
std::string askAddress(GDBusConnection* session) {
  GVariant* reply =
      g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                                  G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
  if (reply == nullptr) return {};
  const gchar* address = nullptr;
  g_variant_get(reply, "(&s)", &address);
  std::string result = address != nullptr ? address : "";
  g_variant_unref(reply);
  return result;
}

}  // namespace

AccessibilityBus::AccessibilityBus(const std::string& sessionBusAddress) {
  if (sessionBusAddress.empty()) return;
  // Without a display the launcher writes no AT_SPI_BUS property on the
  // root window, which other programs on the display would follow.
  launcher_.emplace(std::vector<std::string>{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
                    std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", sessionBusAddress}},
                    std::vector<std::string>{"DISPLAY"});
  if (!launcher_->started()) return;
  GDBusConnection* session =
      g_dbus_connection_new_for_address_sync(sessionBusAddress.c_str(),
                                             GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                             nullptr, nullptr, nullptr);
  if (session == nullptr) return;
  std::string address;
  pollUntil([&] { return !(address = askAddress(session)).empty(); });
  g_dbus_connection_close_sync(session, nullptr, nullptr);
  g_object_unref(session);
  if (address.empty()) return;

  // libatspi finds the bus through this variable, as GTK's bridge does.
  if (const char* previous = g_getenv("AT_SPI_BUS_ADDRESS")) previousAddress_ = previous;
  g_setenv("AT_SPI_BUS_ADDRESS", address.c_str(), TRUE);
  joined_ = atspi_init() == 0;
  if (joined_) address_ = address;
}

AccessibilityBus::~AccessibilityBus() {
  if (joined_) {
    // libatspi hands bus events on from an idle source that atspi_exit()
    // leaves in place; one still due afterwards reads the event queue that
    // atspi_exit() freed (a GLib critical, seen under load). What is due
    // runs first, while the queue is there.
    for (int turn = 0; turn < 1000 && g_main_context_iteration(nullptr, FALSE); ++turn) {
    }
    atspi_exit();
  }
  if (previousAddress_) {
    g_setenv("AT_SPI_BUS_ADDRESS", previousAddress_->c_str(), TRUE);
  } else {
    g_unsetenv("AT_SPI_BUS_ADDRESS");
  }
}

AtspiAccessible* AccessibilityBus::applicationOf(int pid) {
  if (!joined_) return nullptr;
  AtspiAccessible* found = nullptr;
  pollUntil([&] {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < count && found == nullptr; ++i) {
      AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
      if (application == nullptr) continue;
      if (static_cast<int>(atspi_accessible_get_process_id(application, nullptr)) == pid) {
        found = application;
      } else {
        g_object_unref(application);
      }
    }
    g_object_unref(desktop);
    return found != nullptr;
  });
  return found;
}

AtspiAccessible* findAccessible(AtspiAccessible* root, AtspiRole role, const std::string& name) {
  if (atspi_accessible_get_role(root, nullptr) == role) {
    gchar* own = atspi_accessible_get_name(root, nullptr);
    const bool matches = own != nullptr && g_str_has_prefix(own, name.c_str());
    g_free(own);
    if (matches) return static_cast<AtspiAccessible*>(g_object_ref(root));
  }
  const gint count = atspi_accessible_get_child_count(root, nullptr);
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(root, i, nullptr);
    if (child == nullptr) continue;
    AtspiAccessible* found = findAccessible(child, role, name);
    g_object_unref(child);
    if (found != nullptr) return found;
  }
  return nullptr;
}

}  // namespace vorn::test
