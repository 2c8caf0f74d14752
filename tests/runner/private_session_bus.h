// A D-Bus session bus of the test's own, so single-instance tests that run in
// parallel on one display never meet each other's application.
#pragma once

#include <gio/gio.h>

#include <string>

namespace vorn::test {

class PrivateSessionBus {
 public:
  enum class Names { mayBeOwned, refused };

  // With Names::refused nobody may own a well-known name on the bus, so an
  // application's registration fails.
  explicit PrivateSessionBus(Names names = Names::mayBeOwned);
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // The address to put in DBUS_SESSION_BUS_ADDRESS; empty if the daemon failed.
  const std::string& address() const { return address_; }

 private:
  GSubprocess* daemon_ = nullptr;
  std::string address_;
  std::string configPath_;
};

}  // namespace vorn::test
