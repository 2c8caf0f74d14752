#include "engine/embedding/startup_trace.h"

#include <glib.h>

#include <cstdio>

namespace vorn::engine {

void markStartup(const char* what) {
  static const bool report = g_getenv("VORN_REPORT_FIRST_FRAME") != nullptr;
  if (!report) return;
  std::printf("startup %s %" G_GINT64_FORMAT "\n", what, g_get_monotonic_time());
  std::fflush(stdout);
}

}  // namespace vorn::engine
