// Time marks on the way from exec to the first frame. With
// VORN_REPORT_FIRST_FRAME set in the environment, each mark prints a line
// "startup <what> <microseconds>" (the monotonic clock, as
// g_get_monotonic_time) to standard output, next to the engine view's
// "first-frame" line, so the start-up benchmark can show where the time
// goes. Without the variable a mark costs one cached test. Marks are printed
// from the main thread only.
#pragma once

#include <cstdint>

namespace vorn::engine {

// `what` is one word, e.g. "library-loaded".
void markStartup(const char* what);
// A mark for a moment already past (`at`, g_get_monotonic_time), such as
// the end of work done on another thread.
void markStartupAt(const char* what, std::int64_t at);

}  // namespace vorn::engine
