// Environment variables the program sets for itself alone: toolkit
// settings meant for this process (such as the theme it draws with). The
// programs it starts, the Unity editor or a browser, are the desktop's and
// must not inherit them, so every launcher takes them out again.
#pragma once

#include <gio/gio.h>

namespace vorn::engine {

// Sets `name` to `value` for this process and remembers it as the
// program's own, unless the user set it to something else, which is left
// to decide. Returns whether `name` now holds `value` (also when it came
// that way from a parent that is one of ours, as in tests).
// Call it first thing in main(), while the process has only one thread:
// changing the environment is not safe once others may read it.
bool setOwnEnvironment(const char* name, const char* value);

// Takes the program's own variables out of what a child started through
// `launcher` or `context` receives.
void withoutOwnEnvironment(GSubprocessLauncher* launcher);
void withoutOwnEnvironment(GAppLaunchContext* context);

}  // namespace vorn::engine
