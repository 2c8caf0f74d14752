#include "engine/net/download_file.h"

#include <gio/gfiledescriptorbased.h>
#include <unistd.h>

#include <cerrno>

#include "engine/async/gio_call.h"
#include "engine/async/worker.h"
#include "engine/platform/file_error.h"
#include "engine/platform/object_ref.h"

namespace vorn::engine {
namespace {

// A name beside `target` that nobody else uses: hidden, and marked as ours.
std::string hiddenNameBeside(const std::string& target) {
  gchar* folder = g_path_get_dirname(target.c_str());
  gchar* name = g_path_get_basename(target.c_str());
  gchar* hidden = g_strdup_printf("%s/.%s.download-%08x", folder, name, g_random_int());
  std::string result = hidden;
  g_free(hidden);
  g_free(name);
  g_free(folder);
  return result;
}

[[noreturn]] void throwFileError(const std::string& what, const std::string& path, GError* error) {
  std::string message = what + " " + path + ": " + (error != nullptr ? error->message : "unknown error");
  g_clear_error(&error);
  throw FileError(message);
}

void onForgottenDelete(GObject* file, GAsyncResult* result, gpointer) {
  g_file_delete_finish(G_FILE(file), result, nullptr);
}

}  // namespace

DownloadFile::DownloadFile(std::string target, GFile* file, GFileOutputStream* stream)
    : target_(std::move(target)), file_(file), stream_(stream) {}

DownloadFile::~DownloadFile() {
  // The owner is going away and cannot wait: the removal runs on its own.
  if (!committed_) g_file_delete_async(file_, G_PRIORITY_DEFAULT, nullptr, &onForgottenDelete, nullptr);
  g_object_unref(stream_);
  g_object_unref(file_);
}

Task<std::unique_ptr<DownloadFile>> DownloadFile::create(std::string target) {
  ObjectRef<GFile> file(g_file_new_for_path(hiddenNameBeside(target).c_str()));
  GioResult created = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_file_create_async(file.get(), G_FILE_CREATE_PRIVATE, G_PRIORITY_DEFAULT, cancel, ready, data);
  });
  GError* error = nullptr;
  GFileOutputStream* stream = g_file_create_finish(file.get(), created.get(), &error);
  if (stream == nullptr) throwFileError("cannot write", target, error);
  co_return std::unique_ptr<DownloadFile>(new DownloadFile(std::move(target), file.release(), stream));
}

Task<void> DownloadFile::commit() {
  GError* error = nullptr;
  // The rename must never land before the bytes: fsync in a worker, on a
  // descriptor of its own, so the stream may close whatever happens here.
  const int descriptor = dup(g_file_descriptor_based_get_fd(G_FILE_DESCRIPTOR_BASED(stream_)));
  if (descriptor < 0) throw FileError("cannot write " + target_ + ": no descriptor to sync");
  auto sync = [descriptor] {
    const int result = fsync(descriptor) == 0 ? 0 : errno;
    close(descriptor);
    return result;
  };
  const int syncError = co_await runInWorker(sync);
  if (syncError != 0) throw FileError("cannot write " + target_ + ": " + g_strerror(syncError));
  GioResult closed = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_output_stream_close_async(G_OUTPUT_STREAM(stream_), G_PRIORITY_DEFAULT, cancel, ready, data);
  });
  if (!g_output_stream_close_finish(G_OUTPUT_STREAM(stream_), closed.get(), &error)) {
    throwFileError("cannot write", target_, error);
  }
  ObjectRef<GFile> target(g_file_new_for_path(target_.c_str()));
  GioResult moved = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_file_move_async(file_, target.get(), G_FILE_COPY_OVERWRITE, G_PRIORITY_DEFAULT, cancel, nullptr, nullptr, ready,
                      data);
  });
  if (!g_file_move_finish(file_, moved.get(), &error)) throwFileError("cannot replace", target_, error);
  committed_ = true;
}

Task<void> DownloadFile::discard() {
  if (committed_) co_return;
  // From now on the destructor has nothing left to do, even if this frame
  // goes before the removal ends.
  committed_ = true;
  GioResult closed = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_output_stream_close_async(G_OUTPUT_STREAM(stream_), G_PRIORITY_DEFAULT, cancel, ready, data);
  });
  g_output_stream_close_finish(G_OUTPUT_STREAM(stream_), closed.get(), nullptr);
  GioResult deleted = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_file_delete_async(file_, G_PRIORITY_DEFAULT, cancel, ready, data);
  });
  g_file_delete_finish(file_, deleted.get(), nullptr);
}

}  // namespace vorn::engine
