// Runs the default main context until `done` holds. A generous guard ends
// the wait (and fails the test) if the awaited event never comes, instead
// of hanging the test program.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>

namespace vorn::engine::testing {

inline bool iterateUntil(const std::function<bool()>& done) {
  bool expired = false;
  const guint guard = g_timeout_add_seconds(
      20,
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) {
    g_main_context_iteration(nullptr, TRUE);
  }
  if (!expired) {
    g_source_remove(guard);
  }
  return done();
}

}  // namespace vorn::engine::testing
