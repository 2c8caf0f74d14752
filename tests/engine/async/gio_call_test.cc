#include "engine/async/gio_call.h"

#include <gio/gio.h>
#include <gio/gunixinputstream.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/async/task.h"
#include "engine/async/task_scope.h"
#include "support/pump.h"

namespace vorn::engine {
namespace {

// What a GIO callback saw, recorded before it is passed on to gioCall's own
// callback; lets a test watch the late callback of a cancelled call.
struct CallbackRecord {
  bool arrived = false;
  bool cancelled = false;
};

struct ForwardingCallback {
  GAsyncReadyCallback ready;
  gpointer data;
  std::shared_ptr<CallbackRecord> record;

  // Finishing here consumes the result, so this is only used for calls
  // whose awaiting frame is gone (gioCall then does not finish them).
  static void onReadBytes(GObject* source, GAsyncResult* result, gpointer self) {
    std::unique_ptr<ForwardingCallback> forward(static_cast<ForwardingCallback*>(self));
    GError* error = nullptr;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    forward->record->arrived = true;
    forward->record->cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (bytes) g_bytes_unref(bytes);
    g_clear_error(&error);
    forward->ready(source, result, forward->data);
  }
};

// A pipe whose read end never gets data unless the test writes: a real
// asynchronous call that stays pending until it is cancelled.
class Pipe {
 public:
  Pipe() {
    if (pipe(fds_) != 0) throw std::runtime_error("pipe failed");
    stream_ = g_unix_input_stream_new(fds_[0], TRUE);
  }
  ~Pipe() {
    g_object_unref(stream_);
    close(fds_[1]);
  }
  GInputStream* stream() const { return stream_; }
  void write(const std::string& text) { ASSERT_EQ(::write(fds_[1], text.data(), text.size()), ssize_t(text.size())); }

 private:
  int fds_[2];
  GInputStream* stream_;
};

Task<std::string> readSome(GInputStream* stream) {
  GioResult done = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_input_stream_read_bytes_async(stream, 64, G_PRIORITY_DEFAULT, cancel, ready, data);
  });
  GError* error = nullptr;
  GBytes* bytes = g_input_stream_read_bytes_finish(stream, done.get(), &error);
  if (!bytes) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }
  gsize size = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data ? data : "", size);
  g_bytes_unref(bytes);
  co_return text;
}

TEST(GioCall, ResumesWithTheResultOfTheCall) {
  Pipe pipe;
  Task<std::string> task = readSome(pipe.stream());
  EXPECT_FALSE(task.done());
  pipe.write("hello");
  EXPECT_EQ(test::runToEnd(std::move(task)), "hello");
}

Task<std::string> loadFile(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GioResult done = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_file_load_contents_async(file, cancel, ready, data);
  });
  char* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  gboolean loaded = g_file_load_contents_finish(file, done.get(), &contents, &length, nullptr, &error);
  g_object_unref(file);
  if (!loaded) {
    bool missing = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND);
    g_error_free(error);
    throw std::runtime_error(missing ? "missing" : "failed");
  }
  std::string text(contents, length);
  g_free(contents);
  co_return text;
}

TEST(GioCall, AFailedCallReachesTheAwaiterThroughItsFinishFunction) {
  EXPECT_THROW(
      {
        try {
          test::runToEnd(loadFile("/nonexistent/vorn/file"));
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "missing");
          throw;
        }
      },
      std::runtime_error);
}

Task<int> readPending(GInputStream* stream, std::shared_ptr<CallbackRecord> record, bool& resumed) {
  co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    auto* forward = new ForwardingCallback{ready, data, record};
    g_input_stream_read_bytes_async(stream, 64, G_PRIORITY_DEFAULT, cancel, &ForwardingCallback::onReadBytes, forward);
  });
  resumed = true;
  co_return 1;
}

TEST(GioCall, DestroyingTheAwaitingFrameCancelsTheCall) {
  Pipe pipe;
  auto record = std::make_shared<CallbackRecord>();
  bool resumed = false;
  {
    Task<int> task = readPending(pipe.stream(), record, resumed);
    test::drainPending();
    EXPECT_FALSE(record->arrived);
  }
  // The cancelled call still reports back, later, with G_IO_ERROR_CANCELLED;
  // the destroyed frame is not resumed.
  ASSERT_TRUE(test::runUntil([&] { return record->arrived; }));
  EXPECT_TRUE(record->cancelled);
  EXPECT_FALSE(resumed);
}

// A page-like owner: its task writes into the object after the await.
class ReadingPage {
 public:
  ReadingPage(GInputStream* stream, std::shared_ptr<CallbackRecord> record) {
    scope_.spawn(load(stream, std::move(record)));
  }
  const std::string& title() const { return title_; }

 private:
  Task<void> load(GInputStream* stream, std::shared_ptr<CallbackRecord> record) {
    co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
      auto* forward = new ForwardingCallback{ready, data, record};
      g_input_stream_read_bytes_async(stream, 64, G_PRIORITY_DEFAULT, cancel, &ForwardingCallback::onReadBytes,
                                      forward);
    });
    title_ = "loaded";
  }

  std::string title_ = "loading";
  TaskScope scope_;  // last member: destroyed first, before what its tasks use
};

TEST(GioCall, APageDestroyedMidAwaitIsNotTouchedByTheLateReply) {
  Pipe pipe;
  auto record = std::make_shared<CallbackRecord>();
  auto page = std::make_unique<ReadingPage>(pipe.stream(), record);
  EXPECT_EQ(page->title(), "loading");
  page.reset();
  // Data arrives too, but the call was cancelled first; under AddressSanitizer
  // any write into the freed page would stop the test here.
  pipe.write("late");
  ASSERT_TRUE(test::runUntil([&] { return record->arrived; }));
  EXPECT_TRUE(record->cancelled);
}

Task<int> completedAtOnce() {
  GioResult done = co_await gioCall([](GCancellable*, GAsyncReadyCallback ready, gpointer data) {
    // A starter that reports its result before returning.
    GTask* task = g_task_new(nullptr, nullptr, nullptr, nullptr);
    g_task_return_int(task, 42);
    ready(nullptr, G_ASYNC_RESULT(task), data);
    g_object_unref(task);
  });
  co_return static_cast<int>(g_task_propagate_int(G_TASK(done.get()), nullptr));
}

TEST(GioCall, ACallCompletedInsideItsStarterContinuesInline) {
  Task<int> task = completedAtOnce();
  ASSERT_TRUE(task.done());
  EXPECT_EQ(task.result(), 42);
}

Task<int> starterThrows() {
  co_await gioCall([](GCancellable*, GAsyncReadyCallback, gpointer) { throw std::invalid_argument("bad start"); });
  co_return 0;
}

TEST(GioCall, AStarterThatThrowsFailsTheAwaitingTask) {
  Task<int> task = starterThrows();
  ASSERT_TRUE(task.done());
  EXPECT_THROW(task.result(), std::invalid_argument);
}

}  // namespace
}  // namespace vorn::engine
