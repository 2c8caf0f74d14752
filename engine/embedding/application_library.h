// Finds, opens and keeps open the application library, and looks up its
// entry. The library sits in "lib" beside the program when installed flat,
// or in "../lib" as in the build tree and a bin/ + lib/ install; failing
// both, beside the engine library (an install whose library folder has
// another name, such as lib/<multiarch>).
#pragma once

#include <string>
#include <vector>

#include "engine/embedding/app_entry.h"

namespace vorn::engine {

class ApplicationLibrary {
 public:
  // Where the library is looked for, in order, for a program in `programDirectory`.
  static std::vector<std::string> candidatePaths(const std::string& programDirectory,
                                                 const std::string& engineDirectory = {});

  // The directory of the running program (/proc/self/exe), or "" if unknown.
  static std::string programDirectory();
  // The directory the engine library was loaded from, or "" if unknown.
  static std::string engineDirectory();

  // Opens the first candidate that loads and exports the entry. The library
  // stays loaded for the rest of the process: the widgets it made live on.
  static ApplicationLibrary load(const std::string& programDirectory, const std::string& engineDirectory = {});
  // load() for the running program and the engine library it uses.
  static ApplicationLibrary loadForThisProgram();

  bool loaded() const { return entry_ != nullptr; }
  VornAppEntry entry() const { return entry_; }
  // The font descriptions the application's first frame draws in; none
  // when it does not say.
  std::vector<std::string> firstFrameFonts() const;
  const std::string& path() const { return path_; }
  // Why nothing loaded: one line per candidate tried.
  const std::string& error() const { return error_; }

 private:
  VornAppEntry entry_ = nullptr;
  VornAppFirstFrameFonts firstFrameFonts_ = nullptr;
  std::string path_;
  std::string error_;
};

}  // namespace vorn::engine
