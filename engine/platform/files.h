// Files: the bits of the file system and environment that the app uses.
//
// The asynchronous calls fail with FileError (its message names the path
// and the reason).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"

namespace vorn::engine {

class Files {
 public:
  virtual ~Files() = default;

  // The system's folder for temporary files, without a trailing "/".
  virtual std::string temporaryDirectory() = 0;

  // The user's own folder for cached files ($XDG_CACHE_HOME, else
  // ~/.cache), without a trailing "/".
  virtual std::string cacheDirectory() = 0;

  // Whether a file of this program may be put at `path` by a rename:
  // nothing is there yet, or a plain file of this user (not a link, not a
  // folder), in a folder this user may write to. In a shared folder such as
  // the temporary one, another user may have taken the name first.
  virtual Task<bool> mayReplace(std::string path) = 0;

  // Makes the folder `path` (and its parents) for this user alone. An
  // existing folder of this user is kept and closed to others; anything
  // else there (a link, a file, another user's folder) throws FileError.
  virtual Task<void> makePrivateDirectory(std::string path) = 0;

  // Replaces the file at `path` with exactly `bytes`. The bytes go to a
  // hidden file beside it that is renamed over the target once complete, so
  // readers see the old file or the whole new one; a write that fails
  // leaves the target as it was and removes what it had written.
  virtual Task<void> writeBytes(std::string path, std::vector<std::uint8_t> bytes) = 0;

  virtual Task<std::vector<std::uint8_t>> readBytes(std::string path) = 0;

  // The names of the entries of a folder (files, folders and links alike,
  // not "." and ".."), in the order the file system lists them; nothing is
  // sorted or filtered. A folder that does not exist or cannot be read
  // throws FileError.
  virtual Task<std::vector<std::string>> listDirectory(std::string path) = 0;

  // The value of an environment variable, nullopt when it is not set.
  virtual std::optional<std::string> environment(std::string name) = 0;
};

}  // namespace vorn::engine
