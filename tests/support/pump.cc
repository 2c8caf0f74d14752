#include "support/pump.h"

#include <glib.h>

namespace vorn::test {

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  if (done()) return true;
  bool expired = false;
  // The timer wakes the blocking iteration below when nothing else happens.
  guint timer = g_timeout_add(
      static_cast<guint>(limit.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(timer);
  return done();
}

void drainPending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace vorn::test
