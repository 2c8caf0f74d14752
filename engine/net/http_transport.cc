#include "engine/net/http_transport.h"

#include <dlfcn.h>

#include <utility>

#include "engine/net/transport_error.h"
#include "engine/platform/library_directory.h"

namespace vorn::engine {
namespace {

constexpr const char* kLibraryName = "libvorn_engine_net.so";

HttpTransportFactory& registered() {
  static HttpTransportFactory factory;
  return factory;
}

// The transport's library lies beside this one.
std::string libraryPath() {
  const std::string directory = directoryOfLibraryHolding(reinterpret_cast<const void*>(&newHttpTransport));
  return directory.empty() ? std::string(kLibraryName) : directory + "/" + kLibraryName;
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
