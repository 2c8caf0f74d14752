// Every line the program writes to its console goes through here: the
// lines that tell a user or a script what happened (standard output) and
// the ones that report a fault (standard error). One place, so a line
// never carries a secret unseen, and tests read the lines instead of
// capturing the process's streams.
//
//   engine::consoleLine("code list not refreshed: " + reason);
//   engine::consoleLine("publish journal not written", engine::Console::errors);
//
// Never pass a password, cookie, session or API key, a header value or a
// reply body that may hold one.
#pragma once

#include <functional>
#include <string_view>

namespace vorn::engine {

enum class Console { output, errors };

// Writes `line` and a line end to the stream, flushed at once.
void consoleLine(std::string_view line, Console stream = Console::output);

// Sends every line to `sink` instead of the streams; an empty sink writes
// to the streams again. For tests (test::ConsoleLines).
using ConsoleSink = std::function<void(Console stream, std::string_view line)>;
void setConsoleSink(ConsoleSink sink);

}  // namespace vorn::engine
