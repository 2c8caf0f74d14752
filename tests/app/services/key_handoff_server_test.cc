#include "app/services/key_handoff_server.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/console_lines.h"
#include "support/pump.h"

namespace vorn {
namespace {

// Connects to 127.0.0.1:port and reads until the server closes the stream.
std::string readHandoff(std::uint16_t port) {
  GSocketClient* client = g_socket_client_new();
  GSocketConnection* connection = nullptr;
  std::string received;
  bool done = false;
  struct Context {
    std::string* received;
    bool* done;
    GSocketConnection** connection;
  } context{&received, &done, &connection};

  g_socket_client_connect_to_host_async(
      client, "127.0.0.1", port, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* context = static_cast<Context*>(data);
        *context->connection = g_socket_client_connect_to_host_finish(G_SOCKET_CLIENT(source), result, nullptr);
        if (*context->connection == nullptr) *context->done = true;
      },
      &context);
  GMainContext* main = g_main_context_default();
  while (connection == nullptr && !done) g_main_context_iteration(main, TRUE);
  if (connection != nullptr) {
    GInputStream* input = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    char buffer[256];
    for (;;) {
      // The server writes from the same main loop: give it turns while reading.
      while (g_main_context_iteration(main, FALSE)) {
      }
      GError* error = nullptr;
      gssize n = g_pollable_input_stream_read_nonblocking(G_POLLABLE_INPUT_STREAM(input), buffer, sizeof buffer,
                                                          nullptr, &error);
      if (n > 0) {
        received.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;
      } else {
        bool wouldBlock = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
        g_error_free(error);
        if (!wouldBlock) break;
        g_main_context_iteration(main, TRUE);
      }
    }
    g_object_unref(connection);
  }
  g_object_unref(client);
  return received;
}

TEST(KeyHandoffServer, AnswersEveryConnectionWithTheCurrentPayload) {
  std::string apiKey = "key-1";
  int avatarId = 0;
  KeyHandoffServer server([&] { return apiKey + "\n" + std::to_string(avatarId); }, 0);
  ASSERT_TRUE(server.start());
  ASSERT_NE(server.port(), 0);

  EXPECT_EQ(readHandoff(server.port()), "key-1\n0");
  avatarId = 42;
  EXPECT_EQ(readHandoff(server.port()), "key-1\n42");
  apiKey = "";
  EXPECT_EQ(readHandoff(server.port()), "\n42");
}

TEST(KeyHandoffServer, RepeatedStartsKeepOneAnswerPerConnection) {
  int answers = 0;
  KeyHandoffServer server(
      [&] {
        ++answers;
        return std::string("k\n7");
      },
      0);
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(server.start());
  EXPECT_TRUE(server.start());
  EXPECT_EQ(readHandoff(server.port()), "k\n7");
  EXPECT_EQ(answers, 1);
}

TEST(KeyHandoffServer, PortHeldByAnotherProgramLeavesNothingListeningUntilItIsFree) {
  KeyHandoffServer holder([] { return std::string("holder\n1"); }, 0);
  ASSERT_TRUE(holder.start());
  {
    KeyHandoffServer second([] { return std::string("second\n2"); }, holder.port());
    EXPECT_FALSE(second.start());
    EXPECT_FALSE(second.listening());
  }
  EXPECT_EQ(readHandoff(holder.port()), "holder\n1");
}

TEST(KeyHandoffServer, APortHeldByAnotherProgramIsReportedOnceOnStandardOutput) {
  KeyHandoffServer holder([] { return std::string("holder\n1"); }, 0);
  ASSERT_TRUE(holder.start());
  KeyHandoffServer second([] { return std::string("second\n2"); }, holder.port());
  test::ConsoleLines console;
  EXPECT_FALSE(second.start());
  EXPECT_FALSE(second.start());
  EXPECT_FALSE(second.start());
  const std::string output = console.output();
  const std::string expectedStart = "key hand-off: cannot listen on 127.0.0.1:" + std::to_string(holder.port()) + ": ";
  EXPECT_EQ(output.rfind(expectedStart, 0), 0u) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

// A client that connects and reads to the end of the stream, driven by the
// main loop, so that many can wait at once.
class Client {
 public:
  explicit Client(std::uint16_t port) : client_(g_socket_client_new()) {
    g_socket_client_connect_to_host_async(client_, "127.0.0.1", port, nullptr, &Client::onConnected, this);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() {
    if (connection_) g_object_unref(connection_);
    g_object_unref(client_);
  }
  bool ended() const { return ended_; }
  const std::string& received() const { return received_; }

 private:
  static void onConnected(GObject* source, GAsyncResult* result, gpointer self) {
    auto* client = static_cast<Client*>(self);
    client->connection_ = g_socket_client_connect_to_host_finish(G_SOCKET_CLIENT(source), result, nullptr);
    if (client->connection_ == nullptr) {
      client->ended_ = true;
      return;
    }
    client->readMore();
  }
  void readMore() {
    g_input_stream_read_async(g_io_stream_get_input_stream(G_IO_STREAM(connection_)), buffer_, sizeof buffer_,
                              G_PRIORITY_DEFAULT, nullptr, &Client::onRead, this);
  }
  static void onRead(GObject* stream, GAsyncResult* result, gpointer self) {
    auto* client = static_cast<Client*>(self);
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
    if (n <= 0) {
      client->ended_ = true;
      return;
    }
    client->received_.append(client->buffer_, static_cast<std::size_t>(n));
    client->readMore();
  }

  GSocketClient* client_;
  GSocketConnection* connection_ = nullptr;
  char buffer_[256];
  std::string received_;
  bool ended_ = false;
};

// An owner check that waits until the test lets it answer, and records the
// threads it ran in. Its state is shared with the checks, which may outlive
// a failed test in their worker threads.
class HeldOwnerCheck {
 public:
  KeyHandoffServer::OwnerCheck check() {
    return [shared = shared_](const ConnectionEnds&) -> std::optional<uid_t> {
      ++shared->started;
      // The test waits for this count in the main loop: wake it.
      g_main_context_wakeup(nullptr);
      if (shared->released.wait_for(std::chrono::seconds(60)) != std::future_status::ready) return std::nullopt;
      std::lock_guard lock(shared->mutex);
      shared->threads.push_back(std::this_thread::get_id());
      return getuid();
    };
  }
  void release() { shared_->promise.set_value(); }
  int started() const { return shared_->started; }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(shared_->mutex);
    return shared_->threads;
  }

 private:
  struct Shared {
    std::promise<void> promise;
    std::shared_future<void> released = promise.get_future().share();
    std::atomic<int> started = 0;
    std::mutex mutex;
    std::vector<std::thread::id> threads;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

TEST(KeyHandoffServer, TheOwnerCheckRunsInAWorkerWhileTheWindowKeepsRunning) {
  HeldOwnerCheck owner;
  KeyHandoffServer server([] { return std::string("k\n5"); }, 0, owner.check());
  ASSERT_TRUE(server.start());
  Client client(server.port());
  ASSERT_TRUE(test::runUntil([&] { return owner.started() == 1; }));
  // The check is still waiting, yet the main loop runs: a timer fires.
  bool timerFired = false;
  g_timeout_add_once(
      10, [](gpointer fired) { *static_cast<bool*>(fired) = true; }, &timerFired);
  ASSERT_TRUE(test::runUntil([&] { return timerFired; }));
  EXPECT_FALSE(client.ended());
  owner.release();
  ASSERT_TRUE(test::runUntil([&] { return client.ended(); }));
  EXPECT_EQ(client.received(), "k\n5");
  ASSERT_EQ(owner.threads().size(), 1u);
  EXPECT_NE(owner.threads()[0], std::this_thread::get_id());
}

TEST(KeyHandoffServer, ClientsOfAnotherUserOrOfNoKnownOwnerGetNothing) {
  const std::optional<uid_t> owners[] = {getuid() + 1, 0u == getuid() ? std::optional<uid_t>(1000) : 0u, std::nullopt};
  for (const std::optional<uid_t>& owner : owners) {
    SCOPED_TRACE(owner ? std::to_string(*owner) : "unknown");
    int answers = 0;
    KeyHandoffServer server(
        [&] {
          ++answers;
          return std::string("secret\n1");
        },
        0, [owner](const ConnectionEnds&) { return owner; });
    ASSERT_TRUE(server.start());
    Client client(server.port());
    ASSERT_TRUE(test::runUntil([&] { return client.ended(); }));
    EXPECT_EQ(client.received(), "");
    EXPECT_EQ(answers, 0);
  }
}

TEST(KeyHandoffServer, TheOwnerOfARealClientIsThisUser) {
  // The kernel's own tables, read for a connection of this process.
  KeyHandoffServer server([] { return std::string("mine\n3"); }, 0);
  ASSERT_TRUE(server.start());
  Client client(server.port());
  ASSERT_TRUE(test::runUntil([&] { return client.ended(); }));
  EXPECT_EQ(client.received(), "mine\n3");
}

TEST(KeyHandoffServer, AFloodBeyondTheLimitIsClosedUnansweredAndTheWaitingClientsAreServed) {
  HeldOwnerCheck owner;
  KeyHandoffServer server([] { return std::string("k\n9"); }, 0, owner.check());
  ASSERT_TRUE(server.start());
  std::vector<std::unique_ptr<Client>> waiting;
  for (std::size_t i = 0; i < KeyHandoffServer::kMaxConnectionsInCheck; ++i) {
    waiting.push_back(std::make_unique<Client>(server.port()));
    // One at a time, so the refused one below is surely the last accepted.
    ASSERT_TRUE(test::runUntil([&] { return owner.started() == static_cast<int>(i + 1); }));
  }
  Client refused(server.port());
  ASSERT_TRUE(test::runUntil([&] { return refused.ended(); }));
  EXPECT_EQ(refused.received(), "");
  owner.release();
  for (const auto& client : waiting) {
    ASSERT_TRUE(test::runUntil([&] { return client->ended(); }));
    EXPECT_EQ(client->received(), "k\n9");
  }
  // With the checks done, a new client is served again.
  Client later(server.port());
  ASSERT_TRUE(test::runUntil([&] { return later.ended(); }));
  EXPECT_EQ(later.received(), "k\n9");
}

TEST(KeyHandoffServer, ListensOnLoopbackOnly) {
  KeyHandoffServer server([] { return std::string("k\n0"); }, 0);
  ASSERT_TRUE(server.start());
  // Another address of this machine (if it has one) must not reach it.
  GSocketClient* client = g_socket_client_new();
  GError* error = nullptr;
  GSocketConnection* connection = g_socket_client_connect_to_host(client, "127.0.0.2", server.port(), nullptr, &error);
  EXPECT_EQ(connection, nullptr);
  if (connection) g_object_unref(connection);
  if (error) g_error_free(error);
  g_object_unref(client);
}

}  // namespace
}  // namespace vorn
