// Collects the program's console lines (engine::consoleLine) while it
// lives, instead of writing them, so a test reads what was said:
//
//   test::ConsoleLines console;
//   login("buyer-plain", "wrong");
//   EXPECT_EQ(console.output(), "401\n");
#pragma once

#include <string>

#include "engine/diagnostics/console.h"

namespace vorn::test {

class ConsoleLines {
 public:
  ConsoleLines() {
    engine::setConsoleSink([this](engine::Console stream, std::string_view line) {
      (stream == engine::Console::errors ? errors_ : output_).append(line).append("\n");
    });
  }
  ~ConsoleLines() { engine::setConsoleSink({}); }
  ConsoleLines(const ConsoleLines&) = delete;
  ConsoleLines& operator=(const ConsoleLines&) = delete;

  // The standard output's lines so far, each ended by "\n".
  const std::string& output() const { return output_; }
  // The standard error's lines so far.
  const std::string& errors() const { return errors_; }

 private:
  std::string output_;
  std::string errors_;
};

}  // namespace vorn::test
