// What tests share about their surroundings.
#pragma once

#include <string>

namespace vorn::test {

// Initialises gtkmm, and GTK itself when a display exists.
void initToolkit(int& argc, char**& argv);

// True when GTK was initialised on a display; page tests skip when none is
// named (a display that is named but cannot be opened ends the program).
bool hasDisplay();

// Paths of the source and build trees.
std::string sourcePath(const std::string& relative);
std::string binaryPath(const std::string& relative);

}  // namespace vorn::test

// Skips a test that needs a display when none is there.
#define VORN_REQUIRE_DISPLAY()                                          \
  do {                                                                  \
    if (!::vorn::test::hasDisplay()) GTEST_SKIP() << "needs a display"; \
  } while (0)
