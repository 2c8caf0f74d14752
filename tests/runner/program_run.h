// One run of a program as a child process, its standard output and error
// written to files that the test reads while it runs.
#pragma once

#include <gio/gio.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn::test {

// The whole of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

class ProgramRun {
 public:
  // Starts `arguments` (the program first) with the test's environment plus
  // `environment`, less the variables named in `unset`.
  ProgramRun(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
             const std::vector<std::string>& unset = {});
  // Ends the program if it still runs.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool started() const { return process_ != nullptr; }
  int pid() const;

  // The exit status once the program has ended; nothing if it still ran
  // when the wait gave up (a broken test, not a timing check).
  std::optional<int> waitForExit();
  // True once standard output holds `text`.
  bool waitForOutput(const std::string& text);

  std::string output() const;
  std::string errors() const;

 private:
  GSubprocess* process_ = nullptr;
  std::string directory_;
  bool exited_ = false;
};

}  // namespace vorn::test
