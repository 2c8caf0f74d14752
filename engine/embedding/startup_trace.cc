#include "engine/embedding/startup_trace.h"

#include <glib.h>

#include <string>

#include "engine/diagnostics/console.h"

namespace vorn::engine {
namespace {

bool reporting() {
  static const bool report = g_getenv("VORN_REPORT_FIRST_FRAME") != nullptr;
  return report;
}

}  // namespace

void markStartup(const char* what) {
  if (!reporting()) return;
  markStartupAt(what, g_get_monotonic_time());
}

void markStartupAt(const char* what, std::int64_t at) {
  if (!reporting()) return;
  consoleLine(std::string("startup ") + what + " " + std::to_string(at));
}

}  // namespace vorn::engine
