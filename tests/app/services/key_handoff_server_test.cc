#include "app/services/key_handoff_server.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>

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
  KeyHandoffServer server([&] { ++answers; return std::string("k\n7"); }, 0);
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
