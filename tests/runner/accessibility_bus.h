// The accessibility bus of a desktop session, started on a test's private
// session bus: programs started with AT_SPI_BUS_ADDRESS set to address()
// (and without NO_AT_BRIDGE) load GTK's bridge and show their widgets on
// it, as on a GNOME desktop, and the test reads them there with libatspi.
// It stays off the display, so tests running beside it never see it.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <string>

#include "program_run.h"

namespace vorn::test {

class AccessibilityBus {
 public:
  explicit AccessibilityBus(const std::string& sessionBusAddress);
  // Disconnects this process from the bus and ends it.
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  // Empty if the bus did not start or this process could not join it.
  const std::string& address() const { return address_; }

  // The application of process `pid` on the bus, once it has registered
  // (nullptr if it did not within the wait). The caller unrefs it.
  AtspiAccessible* applicationOf(int pid);

 private:
  std::optional<ProgramRun> launcher_;
  std::string address_;
  std::optional<std::string> previousAddress_;
  bool joined_ = false;
};

// The first accessible below `root` (itself included) with `role` whose
// name starts with `name`; nullptr if none. The caller unrefs it.
AtspiAccessible* findAccessible(AtspiAccessible* root, AtspiRole role, const std::string& name);

}  // namespace vorn::test
