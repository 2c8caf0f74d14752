#include "engine/embedding/startup_trace.h"

#include <glib.h>

#include <string>

#include "engine/diagnostics/console.h"

namespace vorn::engine {

void markStartup(const char* what) {
  static const bool report = g_getenv("VORN_REPORT_FIRST_FRAME") != nullptr;
  if (!report) return;
  consoleLine(std::string("startup ") + what + " " + std::to_string(g_get_monotonic_time()));
}

}  // namespace vorn::engine
