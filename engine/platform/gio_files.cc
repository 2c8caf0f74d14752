#include "engine/platform/gio_files.h"

#include <gio/gfiledescriptorbased.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <memory>

#include "engine/async/gio_call.h"
#include "engine/async/worker.h"
#include "engine/platform/file_error.h"
#include "engine/platform/object_ref.h"

namespace vorn::engine {
namespace {

[[noreturn]] void throwFileError(const std::string& what, const std::string& path, GError* error) {
  std::string message = what + " " + path + ": " + error->message;
  g_error_free(error);
  throw FileError(message);
}

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesRef = std::unique_ptr<GBytes, BytesUnref>;

// The vector's bytes as GBytes that own them (no copy).
BytesRef ownedBytes(std::vector<std::uint8_t> bytes) {
  auto* owned = new std::vector<std::uint8_t>(std::move(bytes));
  GDestroyNotify release = [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); };
  return BytesRef(g_bytes_new_with_free_func(owned->data(), owned->size(), release, owned));
}

// A name beside `target` that nobody else uses: hidden, and marked as ours.
std::string temporaryNameBeside(const std::string& target) {
  gchar* folder = g_path_get_dirname(target.c_str());
  gchar* name = g_path_get_basename(target.c_str());
  gchar* temporary = g_strdup_printf("%s/.%s.part-%08x", folder, name, g_random_int());
  std::string result = temporary;
  g_free(temporary);
  g_free(name);
  g_free(folder);
  return result;
}

void onForgottenDelete(GObject* file, GAsyncResult* result, gpointer) {
  g_file_delete_finish(G_FILE(file), result, nullptr);
}

// Removes the half-written file if the writing task is destroyed midway.
// The frame is going away, so nobody can wait: the delete runs on its own.
class PartialFileGuard {
 public:
  explicit PartialFileGuard(GFile* file) : file_(file) {}
  PartialFileGuard(const PartialFileGuard&) = delete;
  PartialFileGuard& operator=(const PartialFileGuard&) = delete;
  ~PartialFileGuard() {
    if (armed_) g_file_delete_async(file_, G_PRIORITY_DEFAULT, nullptr, &onForgottenDelete, nullptr);
  }
  void disarm() { armed_ = false; }

 private:
  GFile* file_;
  bool armed_ = true;
};

// GIO's own enumerator reorders each block of entries by inode number, so
// the listing reads the folder with GDir instead, in a worker thread.
std::vector<std::string> listWithGDir(const std::string& path) {
  GError* error = nullptr;
  GDir* dir = g_dir_open(path.c_str(), 0, &error);
  if (dir == nullptr) throwFileError("cannot list", path, error);
  std::vector<std::string> names;
  while (const gchar* name = g_dir_read_name(dir)) names.emplace_back(name);
  g_dir_close(dir);
  return names;
}

}  // namespace

std::string GioFiles::temporaryDirectory() { return g_get_tmp_dir(); }

std::string GioFiles::cacheDirectory() { return g_get_user_cache_dir(); }

Task<bool> GioFiles::mayReplace(std::string path) {
  auto check = [path] {
    gchar* folder = g_path_get_dirname(path.c_str());
    const bool writableFolder = access(folder, W_OK) == 0;
    g_free(folder);
    if (!writableFolder) return false;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode) && status.st_uid == geteuid();
  };
  co_return co_await runInWorker(check);
}

Task<void> GioFiles::makePrivateDirectory(std::string path) {
  auto make = [path] {
    if (g_mkdir_with_parents(path.c_str(), 0700) != 0) {
      throw FileError("cannot make " + path + ": " + g_strerror(errno));
    }
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()) {
      throw FileError("cannot make " + path + ": something else is there");
    }
    if ((status.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0) {
      throw FileError("cannot close " + path + " to others: " + g_strerror(errno));
    }
  };
  co_await runInWorker(make);
}

Task<void> GioFiles::writeBytes(std::string path, std::vector<std::uint8_t> bytes) {
  ObjectRef<GFile> target(g_file_new_for_path(path.c_str()));
  ObjectRef<GFile> partial(g_file_new_for_path(temporaryNameBeside(path).c_str()));
  GError* error = nullptr;

  // Armed before the file exists: a frame dropped while the file is being
  // created (it is on disk before the main loop hears of it) removes it too.
  PartialFileGuard guard(partial.get());
  GioResult created = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_file_create_async(partial.get(), G_FILE_CREATE_NONE, G_PRIORITY_DEFAULT, cancel, ready, data);
  });
  ObjectRef<GFileOutputStream> stream(g_file_create_finish(partial.get(), created.get(), &error));
  if (!stream) {
    guard.disarm();  // not ours
    throwFileError("cannot write", path, error);
  }

  std::exception_ptr failure;
  try {
    // The bytes belong to the write, not to this frame: GIO holds its own
    // reference while a write is pending, so a write still running in a
    // worker after the frame is gone reads nothing freed.
    BytesRef rest = ownedBytes(std::move(bytes));
    while (g_bytes_get_size(rest.get()) > 0) {
      GioResult written = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
        g_output_stream_write_bytes_async(G_OUTPUT_STREAM(stream.get()), rest.get(), G_PRIORITY_DEFAULT, cancel, ready,
                                          data);
      });
      const gssize count = g_output_stream_write_bytes_finish(G_OUTPUT_STREAM(stream.get()), written.get(), &error);
      if (count < 0) throwFileError("cannot write", path, error);
      const gsize size = g_bytes_get_size(rest.get());
      rest.reset(g_bytes_new_from_bytes(rest.get(), static_cast<gsize>(count), size - static_cast<gsize>(count)));
    }
    // On the disk before the rename: never an empty file under the name.
    const int descriptor = dup(g_file_descriptor_based_get_fd(G_FILE_DESCRIPTOR_BASED(stream.get())));
    auto sync = [descriptor] {
      const int result = descriptor >= 0 && fsync(descriptor) == 0 ? 0 : errno;
      if (descriptor >= 0) close(descriptor);
      return result;
    };
    if (const int syncError = co_await runInWorker(sync); syncError != 0) {
      throw FileError("cannot write " + path + ": " + g_strerror(syncError));
    }
    GioResult closed = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
      g_output_stream_close_async(G_OUTPUT_STREAM(stream.get()), G_PRIORITY_DEFAULT, cancel, ready, data);
    });
    if (!g_output_stream_close_finish(G_OUTPUT_STREAM(stream.get()), closed.get(), &error)) {
      throwFileError("cannot write", path, error);
    }
    // On one file system this is a rename: the target changes in one step.
    GioResult moved = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
      g_file_move_async(partial.get(), target.get(), G_FILE_COPY_OVERWRITE, G_PRIORITY_DEFAULT, cancel, nullptr,
                        nullptr, ready, data);
    });
    if (!g_file_move_finish(partial.get(), moved.get(), &error)) throwFileError("cannot replace", path, error);
    guard.disarm();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;

  // The caller learns of the failure only once the partial file is gone.
  guard.disarm();
  stream.reset();
  GioResult deleted = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_file_delete_async(partial.get(), G_PRIORITY_DEFAULT, cancel, ready, data);
  });
  g_file_delete_finish(partial.get(), deleted.get(), nullptr);
  std::rethrow_exception(failure);
}

Task<std::vector<std::uint8_t>> GioFiles::readBytes(std::string path) {
  ObjectRef<GFile> file(g_file_new_for_path(path.c_str()));
  GioResult done = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_file_load_contents_async(file.get(), cancel, ready, data);
  });
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_load_contents_finish(file.get(), done.get(), &contents, &length, nullptr, &error)) {
    throwFileError("cannot read", path, error);
  }
  std::vector<std::uint8_t> bytes(contents, contents + length);
  g_free(contents);
  co_return bytes;
}

Task<std::vector<std::string>> GioFiles::listDirectory(std::string path) {
  auto list = [path] { return listWithGDir(path); };
  co_return co_await runInWorker(list);
}

std::optional<std::string> GioFiles::environment(std::string name) {
  const gchar* value = g_getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace vorn::engine
