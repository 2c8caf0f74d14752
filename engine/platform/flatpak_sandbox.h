// FlatpakSandbox: Sandbox for Flatpak.
//
// The app runs sandboxed when Flatpak set FLATPAK_ID or left its marker
// /.flatpak-info; the app id comes from the one or the [Application] name
// of the other. Host paths of document-portal paths come from the document
// portal's GetHostPaths (xdg-desktop-portal 1.17 or later).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/sandbox.h"

namespace vorn::engine {

class FlatpakSandbox : public Sandbox {
 public:
  // Where the sandbox is looked for; tests point these at their own.
  struct Options {
    std::string markerFile = "/.flatpak-info";
    // The environment's variables; empty: the process's own.
    std::function<std::optional<std::string>(const std::string&)> environment;
    // The document portal's bus name on the session bus.
    std::string documentsBusName = "org.freedesktop.portal.Documents";
    // Where document-portal paths start; empty: $XDG_RUNTIME_DIR/doc and
    // /run/flatpak/doc, where Flatpak mounts the portal.
    std::vector<std::string> documentMounts;
  };

  FlatpakSandbox();
  explicit FlatpakSandbox(Options options);

  bool sandboxed() override { return !appId_.empty(); }
  std::string hostVisibleCacheDirectory() override;
  Task<std::optional<std::string>> hostPath(std::string path) override;

  // The app id of the sandbox; "" outside one.
  const std::string& appId() const { return appId_; }

 private:
  std::optional<std::string> variable(const std::string& name) const;

  Options options_;
  std::string appId_;
};

}  // namespace vorn::engine
