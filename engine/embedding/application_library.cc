/*
 * Turns the program's and the engine's directories into a short list of paths and tries them in
 * order until one opens and exports the entry symbol. Each failure adds a line to the error text
 * and the search moves on; the first success clears that text and returns the library with its
 * entry, optional font function and path filled in.
 */
#include "engine/embedding/application_library.h"

#include <gmodule.h>

#include <utility>

#include "engine/platform/library_directory.h"

namespace vorn::engine {

std::vector<std::string> ApplicationLibrary::candidatePaths(const std::string& programDirectory,
                                                            const std::string& engineDirectory) {
  const std::string base = programDirectory.empty() ? "." : programDirectory;
  std::vector<std::string> paths{base + "/lib/" VORN_APP_LIBRARY_NAME, base + "/../lib/" VORN_APP_LIBRARY_NAME};
  if (!engineDirectory.empty()) {
    std::string besideEngine = engineDirectory + "/" VORN_APP_LIBRARY_NAME;
    // Compared as text: with /opt/v/bin and /opt/v/lib the list keeps /opt/v/bin/../lib and
    // /opt/v/lib, two spellings of one folder.
    if (besideEngine != paths[1] && besideEngine != paths[0]) paths.push_back(std::move(besideEngine));
  }
  return paths;
}

std::string ApplicationLibrary::programDirectory() {
  char* program = g_file_read_link("/proc/self/exe", nullptr);
  if (program == nullptr) return {};
  char* directory = g_path_get_dirname(program);
  std::string result = directory;
  g_free(directory);
  g_free(program);
  return result;
}

std::string ApplicationLibrary::engineDirectory() {
  // The address of a function compiled into the engine identifies the library that holds it.
  return directoryOfLibraryHolding(reinterpret_cast<const void*>(&ApplicationLibrary::engineDirectory));
}

std::vector<std::string> ApplicationLibrary::firstFrameFonts() const {
  std::vector<std::string> descriptions;
  if (firstFrameFonts_ == nullptr) return descriptions;
  // The first test covers a function that returns NULL, the second ends the vector.
  for (const char* const* each = firstFrameFonts_(); each != nullptr && *each != nullptr; ++each) {
    descriptions.emplace_back(*each);
  }
  return descriptions;
}

ApplicationLibrary ApplicationLibrary::loadForThisProgram() { return load(programDirectory(), engineDirectory()); }

ApplicationLibrary ApplicationLibrary::load(const std::string& programDirectory, const std::string& engineDirectory) {
  ApplicationLibrary library;
  for (const std::string& path : candidatePaths(programDirectory, engineDirectory)) {
    if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
      library.error_ += path + ": not found\n";
      continue;
    }
    // Lazy binding keeps start-up short; local symbols keep the app's own
    // names out of the global namespace.
    GModule* module = g_module_open(path.c_str(), static_cast<GModuleFlags>(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
    if (module == nullptr) {
      library.error_ += path + ": " + g_module_error() + "\n";
      continue;
    }
    gpointer symbol = nullptr;
    if (!g_module_symbol(module, VORN_APP_ENTRY_SYMBOL, &symbol) || symbol == nullptr) {
      library.error_ += path + ": no " VORN_APP_ENTRY_SYMBOL "\n";
      g_module_close(module);
      continue;
    }
    // The module handle is dropped here, so residency is what keeps the entry and font pointers
    // valid.
    g_module_make_resident(module);
    library.entry_ = reinterpret_cast<VornAppEntry>(symbol);
    gpointer fonts = nullptr;
    // Optional: without this symbol the pointer stays null and firstFrameFonts() returns an empty
    // list.
    if (g_module_symbol(module, VORN_APP_FIRST_FRAME_FONTS_SYMBOL, &fonts)) {
      library.firstFrameFonts_ = reinterpret_cast<VornAppFirstFrameFonts>(fonts);
    }
    library.path_ = path;
    library.error_.clear();
    return library;
  }
  if (!library.error_.empty() && library.error_.back() == '\n') library.error_.pop_back();
  return library;
}

}  // namespace vorn::engine
