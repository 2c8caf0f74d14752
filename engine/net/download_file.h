// DownloadFile: where a download is written while it arrives — a hidden
// file beside its target, which replaces the target only once it is whole
// (one rename on one file system), so nobody ever finds a truncated file
// under the target's name; its bytes are on the disk before the rename, so
// a crash right after it cannot leave an empty package under that name. A
// download file that is not committed is removed: by discard(), whose
// caller waits for it, or else when it is destroyed.
//
//   DownloadFile file = co_await DownloadFile::create(path);
//   co_await transfer->readInto(file.stream(), limit);
//   co_await file.commit();
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

#include "engine/async/task.h"

namespace vorn::engine {

class DownloadFile {
 public:
  // Throws FileError when the file cannot be created.
  static Task<std::unique_ptr<DownloadFile>> create(std::string target);

  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;
  // Removes the file unless it was committed.
  ~DownloadFile();

  GOutputStream* stream() const { return G_OUTPUT_STREAM(stream_); }

  // Writes the file through to the disk, closes it and renames it over the
  // target. Throws FileError.
  Task<void> commit();

  // Removes the file and waits until it is gone. Never throws.
  Task<void> discard();

 private:
  DownloadFile(std::string target, GFile* file, GFileOutputStream* stream);

  std::string target_;
  GFile* file_;
  GFileOutputStream* stream_;
  bool committed_ = false;
};

}  // namespace vorn::engine
