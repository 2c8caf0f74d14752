/*
 * Passes each line to a replaceable sink, or writes it to a standard stream when the sink is
 * empty.
 */
#include "engine/diagnostics/console.h"

#include <cstdio>
#include <utility>

namespace vorn::engine {
namespace {

// Built on first use, so it also works during static initialisation.
ConsoleSink& sink() {
  static ConsoleSink installed;
  return installed;
}

}  // namespace

void consoleLine(std::string_view line, Console stream) {
  if (sink()) {
    sink()(stream, line);
    return;
  }
  std::FILE* file = stream == Console::errors ? stderr : stdout;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fputc('\n', file);
  std::fflush(file);
}

void setConsoleSink(ConsoleSink installed) { sink() = std::move(installed); }

}  // namespace vorn::engine
