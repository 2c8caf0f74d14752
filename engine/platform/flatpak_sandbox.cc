#include "engine/platform/flatpak_sandbox.h"

#include <gio/gio.h>

#include <memory>
#include <utility>

#include "engine/async/gio_call.h"
#include "engine/platform/object_ref.h"

namespace vorn::engine {
namespace {

// The [Application] name of Flatpak's marker file; "" when it has none.
std::string appIdInMarker(const std::string& markerFile) {
  std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> info(g_key_file_new(), &g_key_file_free);
  if (!g_key_file_load_from_file(info.get(), markerFile.c_str(), G_KEY_FILE_NONE, nullptr)) return {};
  gchar* name = g_key_file_get_string(info.get(), "Application", "name", nullptr);
  if (name == nullptr) return {};
  std::string id = name;
  g_free(name);
  return id;
}

// What follows "<mount>/" in a path below one of the document-portal
// mounts ("" for a mount itself); nullopt for a path outside them.
std::optional<std::string> belowDocumentMount(std::string path, const std::vector<std::string>& mounts) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (const std::string& mount : mounts) {
    if (mount.empty() || path.compare(0, mount.size(), mount) != 0) continue;
    if (path.size() == mount.size()) return "";
    if (path[mount.size()] == '/') return path.substr(mount.size() + 1);
  }
  return std::nullopt;
}

// A document of the portal: "<id>/<name>[/<rest>]" below its mount.
struct Document {
  std::string id;
  std::string rest;  // "" or "/..." below the document itself
};

std::optional<Document> documentIn(const std::string& below) {
  const std::size_t idEnd = below.find('/');
  if (idEnd == 0 || idEnd == std::string::npos || idEnd + 1 == below.size() || below[idEnd + 1] == '/') {
    return std::nullopt;
  }
  const std::size_t nameEnd = below.find('/', idEnd + 1);
  return Document{below.substr(0, idEnd), nameEnd == std::string::npos ? "" : below.substr(nameEnd)};
}

}  // namespace

FlatpakSandbox::FlatpakSandbox() : FlatpakSandbox(Options{}) {}

FlatpakSandbox::FlatpakSandbox(Options options) : options_(std::move(options)) {
  appId_ = variable("FLATPAK_ID").value_or("");
  if (appId_.empty()) appId_ = appIdInMarker(options_.markerFile);
  if (options_.documentMounts.empty()) {
    const std::optional<std::string> runtime = variable("XDG_RUNTIME_DIR");
    options_.documentMounts = {runtime.value_or(g_get_user_runtime_dir()) + "/doc", "/run/flatpak/doc"};
  }
}

std::optional<std::string> FlatpakSandbox::variable(const std::string& name) const {
  if (options_.environment) return options_.environment(name);
  const gchar* value = g_getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string FlatpakSandbox::hostVisibleCacheDirectory() {
  // Flatpak maps ~/.var/app/<id> into the sandbox at the same path, and
  // creates its cache folder before the app starts.
  return variable("HOME").value_or(g_get_home_dir()) + "/.var/app/" + appId_ + "/cache";
}

Task<std::optional<std::string>> FlatpakSandbox::hostPath(std::string path) {
  const std::optional<std::string> below = belowDocumentMount(path, options_.documentMounts);
  if (!below) co_return path;
  // Below the portal but naming no document: nothing to ask.
  const std::optional<Document> document = documentIn(*below);
  if (!document) co_return std::nullopt;

  GError* error = nullptr;
  GioResult connected = co_await gioCall([](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_bus_get(G_BUS_TYPE_SESSION, cancel, ready, data);
  });
  ObjectRef<GDBusConnection> bus(g_bus_get_finish(connected.get(), &error));
  if (!bus) {
    g_error_free(error);
    co_return std::nullopt;
  }

  const gchar* ids[] = {document->id.c_str(), nullptr};
  GioResult answered = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_dbus_connection_call(bus.get(), options_.documentsBusName.c_str(), "/org/freedesktop/portal/documents",
                           "org.freedesktop.portal.Documents", "GetHostPaths", g_variant_new("(^as)", ids),
                           G_VARIANT_TYPE("(a{say})"), G_DBUS_CALL_FLAGS_NONE, -1, cancel, ready, data);
  });
  // A portal older than 1.17 answers that it has no such method.
  GVariant* reply = g_dbus_connection_call_finish(bus.get(), answered.get(), &error);
  if (reply == nullptr) {
    g_error_free(error);
    co_return std::nullopt;
  }
  GVariant* paths = g_variant_get_child_value(reply, 0);
  const gchar* hostPath = nullptr;
  std::optional<std::string> found;
  // The paths are byte strings ending in a NUL.
  if (g_variant_lookup(paths, document->id.c_str(), "^&ay", &hostPath) && hostPath[0] == '/') {
    found = std::string(hostPath) + document->rest;
  }
  g_variant_unref(paths);
  g_variant_unref(reply);
  co_return found;
}

}  // namespace vorn::engine
