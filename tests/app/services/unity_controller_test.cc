#include "app/services/unity_controller.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/models/account_test_fixture.h"
#include "app/models/api/user.h"
#include "support/console_lines.h"

namespace vorn::test {
namespace {

struct Reading {
  GSocketConnection* connection = nullptr;
  std::string received;
  char buffer[256];
  bool done = false;
};

void readMore(Reading* reading) {
  g_input_stream_read_async(
      g_io_stream_get_input_stream(G_IO_STREAM(reading->connection)), reading->buffer, sizeof reading->buffer,
      G_PRIORITY_DEFAULT, nullptr,
      [](GObject* stream, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<Reading*>(data);
        const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
        if (n <= 0) {
          r->done = true;
          return;
        }
        r->received.append(r->buffer, static_cast<std::size_t>(n));
        readMore(r);
      },
      reading);
}

// Connects to the hand-off listener and reads until it closes the stream,
// letting the main loop (where the listener answers) run meanwhile.
std::string readHandoff() {
  Reading reading;
  GSocketClient* client = g_socket_client_new();
  g_socket_client_connect_to_host_async(
      client, "127.0.0.1", UnityController::handoffPort(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<Reading*>(data);
        r->connection = g_socket_client_connect_to_host_finish(G_SOCKET_CLIENT(source), result, nullptr);
        if (r->connection == nullptr) {
          r->done = true;
          return;
        }
        readMore(r);
      },
      &reading);
  const bool finished = runUntil([&] { return reading.done; });
  if (reading.connection) g_object_unref(reading.connection);
  g_object_unref(client);
  return finished ? reading.received : "<no end of stream>";
}

class UnityControllerTest : public AccountTest {
 protected:
  static constexpr const char* kDemoApiKey = "vk_demo_4f1c2e9a7b3d4c5e8f60718293a4b5c6";
  int signIn(const std::string& password) { return runToEnd(User::instance().login("demo-creator", password)); }
};

TEST_F(UnityControllerTest, NothingListensBeforeTheFirstStart) { EXPECT_EQ(UnityController::handoffPort(), 0); }

TEST_F(UnityControllerTest, HandsTheKeyAndTheAvatarOfTheMoment) {
  ASSERT_EQ(signIn("creator-pass-1"), 200);
  ASSERT_NE(UnityController::handoffPort(), 0);
  struct Case {
    std::int64_t sdkAvatarId;
    std::string bytes;
  };
  const Case cases[] = {
      {0, std::string(kDemoApiKey) + "\n0"},
      {42, std::string(kDemoApiKey) + "\n42"},
      {103, std::string(kDemoApiKey) + "\n103"},
      {9007199254740993, std::string(kDemoApiKey) + "\n9007199254740993"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdkAvatarId);
    UnityController::sdkAvatarId = c.sdkAvatarId;
    EXPECT_EQ(readHandoff(), c.bytes);
  }
}

TEST_F(UnityControllerTest, AFailedSignInListensWithTheKeyHeldThen) {
  ASSERT_EQ(signIn("wrong"), 401);
  ASSERT_NE(UnityController::handoffPort(), 0);
  EXPECT_EQ(readHandoff(), "\n0");
}

TEST_F(UnityControllerTest, SeveralSignInsKeepOneAnswerPerConnection) {
  ASSERT_EQ(signIn("creator-pass-1"), 200);
  const std::uint16_t port = UnityController::handoffPort();
  ASSERT_EQ(signIn("wrong"), 401);
  ASSERT_EQ(signIn("creator-pass-1"), 200);
  ASSERT_TRUE(runToEnd(User::instance().get()));
  EXPECT_EQ(UnityController::handoffPort(), port);
  UnityController::sdkAvatarId = 7;
  EXPECT_EQ(readHandoff(), std::string(kDemoApiKey) + "\n7");
  EXPECT_EQ(readHandoff(), std::string(kDemoApiKey) + "\n7");
}

TEST_F(UnityControllerTest, TheKeyIsHandedOnlyWhileTheCreatorIsSignedIn) {
  // Each step, then what the next client receives. The account keeps its
  // last key after a sign-out, but the hand-off no longer gives it.
  struct Step {
    const char* name;
    std::function<void()> act;
    std::string bytes;
  };
  const std::string key = kDemoApiKey;
  const Step steps[] = {
      {"refused before any sign-in", [&] { ASSERT_EQ(signIn("wrong"), 401); }, "\n42"},
      {"signed in", [&] { ASSERT_EQ(signIn("creator-pass-1"), 200); }, key + "\n42"},
      {"signed out", [] { ASSERT_TRUE(runToEnd(User::instance().logout())); }, "\n42"},
      {"refused after the sign-out", [&] { ASSERT_EQ(signIn("wrong"), 401); }, "\n42"},
      {"signed in again", [&] { ASSERT_EQ(signIn("creator-pass-1"), 200); }, key + "\n42"},
  };
  UnityController::sdkAvatarId = 42;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    ASSERT_NE(UnityController::handoffPort(), 0);
    EXPECT_EQ(readHandoff(), step.bytes);
  }
  EXPECT_EQ(User::instance().apiKey, key);
}

TEST_F(UnityControllerTest, TheStartUpCheckListensOnlyWhenTheSessionIsValid) {
  store("creator-session", "cs_expired");
  ASSERT_TRUE(runToEnd(User::instance().load()));
  EXPECT_FALSE(runToEnd(User::instance().get()));
  EXPECT_EQ(UnityController::handoffPort(), 0);

  ASSERT_EQ(signIn("creator-pass-1"), 200);
  drainPending();
  restart();
  ASSERT_TRUE(runToEnd(User::instance().load()));
  ASSERT_TRUE(runToEnd(User::instance().get()));
  ASSERT_NE(UnityController::handoffPort(), 0);
  EXPECT_EQ(readHandoff(), std::string(kDemoApiKey) + "\n0");
}

TEST_F(UnityControllerTest, AStartWhileThePortIsHeldElsewhereIsReportedOnce) {
  KeyHandoffServer holder([] { return std::string("holder\n1"); }, 0);
  ASSERT_TRUE(holder.start());
  listenOn(holder.port());
  test::ConsoleLines console;
  runToEnd(UnityController::startServer());
  ASSERT_EQ(signIn("creator-pass-1"), 200);
  const std::string output = console.output();
  EXPECT_EQ(UnityController::handoffPort(), 0);
  EXPECT_TRUE(UnityController::handoffPortHeld());  // for the avatars page to tell
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_NE(output.find(std::to_string(holder.port())), std::string::npos) << output;
}

}  // namespace
}  // namespace vorn::test
