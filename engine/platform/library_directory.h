// The folder of the shared library that holds a given function: our
// libraries lie side by side, in the build tree as where the program is
// installed, so each finds the others from its own place.
#pragma once

#include <string>

namespace vorn::engine {

// The folder of the library (or program) whose code holds `function`, or ""
// when the dynamic linker does not know it.
std::string directoryOfLibraryHolding(const void* function);

}  // namespace vorn::engine
