#include "engine/net/http_transport.h"

#include <dlfcn.h>
#include <glib.h>

#include <utility>

#include "engine/net/transport_error.h"

namespace vorn::engine {
namespace {

HttpTransportFactory& registered() {
  static HttpTransportFactory factory;
  return factory;
}

// The transport's library lies beside this one, in the build tree as where
// the program is installed.
std::string libraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&newHttpTransport), &info) == 0 || info.dli_fname == nullptr) {
    return "libvorn_engine_net.so";
  }
  gchar* directory = g_path_get_dirname(info.dli_fname);
  gchar* path = g_build_filename(directory, "libvorn_engine_net.so", nullptr);
  std::string result = path;
  g_free(path);
  g_free(directory);
  return result;
}

}  // namespace

void registerHttpTransport(HttpTransportFactory factory) { registered() = std::move(factory); }

std::unique_ptr<HttpTransport> newHttpTransport() {
  if (!registered()) {
    // Kept open for the life of the process: its code runs every request.
    // Loading it registers its transport.
    if (dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) {
      const char* reason = dlerror();
      throw TransportError(std::string("the HTTP library could not be loaded: ") + (reason != nullptr ? reason : ""));
    }
  }
  if (!registered()) throw TransportError("the HTTP library registered no transport");
  return registered()();
}

}  // namespace vorn::engine
