// The notice that a sign-in lasts only while the program runs: the desktop
// has no secret service (a minimal window manager, a session without one),
// so the cookie or session is kept in memory and forgotten at exit. The
// account pages show it once, as a bottom sheet, on the page where the
// sign-in happened.
#pragma once

#include "engine/ui/navigator.h"

namespace vorn {

void showSessionOnlyNotice(engine::Navigator& navigator);

}  // namespace vorn
