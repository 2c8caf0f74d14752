#include "engine/platform/library_directory.h"

#include <dlfcn.h>
#include <glib.h>

namespace vorn::engine {

std::string directoryOfLibraryHolding(const void* function) {
  Dl_info info{};
  if (dladdr(function, &info) == 0 || info.dli_fname == nullptr) return {};
  gchar* directory = g_path_get_dirname(info.dli_fname);
  std::string result = directory;
  g_free(directory);
  return result;
}

}  // namespace vorn::engine
