// SdkPackage: the Unity SDK package the avatars page hands to the editor,
// downloaded from the uploader service with the creator's session:
//   GET {apiBase}/sdk/download/latest
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/net/http_request.h"

namespace vorn {

class SdkPackage {
 public:
  // The package's name under the system's temporary directory.
  static constexpr const char* kName = "/vorn_sdk.unitypackage";
  // The folder of this user's own, under the user's cache folder, that
  // holds the package when the temporary directory's name is taken.
  static constexpr const char* kPrivateFolder = "/vorn-uploader";
  // The largest package downloaded: the SDK is a few hundred megabytes at
  // most; a reply beyond 2 GiB is no package and would only fill the disk.
  static constexpr std::uint64_t kLimit = std::uint64_t{2} << 30;

  // GET apiBase + "/sdk/download/latest" with the creator session.
  static engine::HttpRequest request();
  // Where the package goes: the temporary directory + kName, or, when that
  // name cannot be ours (another user's file, a folder, a link, a folder we
  // cannot write to), kName in a private folder of this user; in a
  // sandbox, its host-visible cache folder + kName. The one place that
  // chooses the path.
  static engine::Task<std::string> path();
  // Downloads the package to path(), streamed to a file beside it and
  // renamed over it once whole, so the package is never held in memory and
  // a failed download never leaves a truncated package to import. The
  // path, or nothing when the service refused.
  static engine::Task<std::optional<std::string>> download();
};

}  // namespace vorn
