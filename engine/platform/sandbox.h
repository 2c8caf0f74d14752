// Sandbox: what changes when the app runs inside a Flatpak sandbox.
//
// Inside one, the app shares the network with the host but not its
// programs, its /tmp or most of its files: a host program (the Unity
// editor) is started through `flatpak-spawn --host`, files for it go where
// the host sees the same path, and a folder the user picked through the
// file chooser portal arrives as a document-portal path that only the
// sandbox can read. Outside a sandbox every call here leaves things as
// they are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"

namespace vorn::engine {

// A program to start, with its arguments and working directory.
struct Launch {
  std::string program;
  std::vector<std::string> args;
  std::string workingDirectory;

  bool operator==(const Launch&) const = default;
};

class Sandbox {
 public:
  virtual ~Sandbox() = default;

  // True inside a Flatpak sandbox.
  virtual bool sandboxed() = 0;

  // The app's cache folder under ~/.var/app/<id>/, which the sandbox and
  // the host see at the same path. Meant only for sandboxed().
  virtual std::string hostVisibleCacheDirectory() = 0;

  // The path on the host of a path the app was handed. A document-portal
  // path is asked of the portal; any other path is the same on both sides.
  // nullopt when the host path cannot be learnt (the portal is too old to
  // tell, or does not know the document).
  virtual Task<std::optional<std::string>> hostPath(std::string path) = 0;

  // `launch` as it runs on the host: unchanged outside a sandbox; inside,
  // through flatpak-spawn, with the working directory (a host path) handed
  // to flatpak-spawn, since the sandbox may not see that folder at all.
  Launch onHost(Launch launch);
};

}  // namespace vorn::engine
