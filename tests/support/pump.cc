#include "support/pump.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>

namespace vorn::test {
namespace {

// Every source attached to the default context now, by name. GLib hands
// out source ids in order, so the ids up to the newest one find them all.
std::string describeSources() {
  GMainContext* context = g_main_context_default();
  GSource* probe = g_idle_source_new();
  const guint newest = g_source_attach(probe, context);
  g_source_destroy(probe);
  g_source_unref(probe);
  std::multiset<std::string> names;
  for (guint id = 1; id < newest; ++id) {
    GSource* source = g_main_context_find_source_by_id(context, id);
    if (source == nullptr) continue;
    const char* name = g_source_get_name(source);
    names.insert(name != nullptr ? name : "(unnamed)");
  }
  std::ostringstream out;
  for (auto it = names.begin(); it != names.end(); it = names.upper_bound(*it)) {
    out << "\n  " << *it << " ×" << names.count(*it);
  }
  return out.str();
}

}  // namespace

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

bool drainPending(std::chrono::milliseconds limit) {
  // Ready work runs out within a few iterations; a source that is ready
  // again on every iteration (a failing accept that requeues itself, a
  // zero-delay timer) would keep this loop going for ever and hang the
  // rest of the program.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (g_main_context_iteration(nullptr, FALSE)) {
    if (std::chrono::steady_clock::now() < deadline) continue;
    ADD_FAILURE() << "the main loop was still busy after " << limit.count()
                  << " ms of draining; sources in the loop:" << describeSources();
    return false;
  }
  return true;
}

}  // namespace vorn::test
