// The fonts the application's first frame draws in, as pango describes
// them: the program lays text out in them ahead, while it builds its window
// (engine/embedding/app_entry.h). A font missing here is made by the first
// layout instead, some milliseconds later on the screen; the main screen's
// test keeps the list whole.
#pragma once

#include <string>
#include <vector>

namespace vorn {

std::vector<std::string> firstFrameFonts();

}  // namespace vorn
