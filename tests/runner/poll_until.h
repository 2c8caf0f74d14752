// Waiting for something outside this process (a window on the X server, a
// line in a child's output file): no main-loop event announces it, so it is
// checked every 20 ms while the loop keeps running. The limit only stops a
// broken test from hanging.
#pragma once

#include <glib.h>

#include <functional>

namespace vorn::test {

inline bool pollUntil(const std::function<bool()>& done, gint64 limitSeconds = 30) {
  const gint64 end = g_get_monotonic_time() + limitSeconds * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    // Bounded: a source that is always ready must not keep us here.
    for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    g_usleep(20000);
  }
  return true;
}

}  // namespace vorn::test
