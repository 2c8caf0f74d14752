// Our stand-in for the Unity-side SDK (vorn-sdk-client) against the app's
// key hand-off: it reads "API key\nid" and reports the avatar number, and
// never prints the key itself.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>

#include "app/models/account_test_fixture.h"
#include "support/test_environment.h"

namespace vorn::test {
namespace {

struct ClientRun {
  bool done = false;
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the client with `port` while the main loop (where the listener
// answers) keeps running.
ClientRun runClient(std::uint16_t port) {
  ClientRun run;
  const std::string program = test::binaryPath("bin/vorn-sdk-client");
  const std::string portText = std::to_string(port);
  GError* error = nullptr;
  GSubprocess* process =
      g_subprocess_new(static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
                       &error, program.c_str(), portText.c_str(), nullptr);
  if (process == nullptr) {
    run.err = error->message;
    g_error_free(error);
    return run;
  }
  g_subprocess_communicate_utf8_async(
      process, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<ClientRun*>(data);
        char* out = nullptr;
        char* err = nullptr;
        if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, &err, nullptr)) {
          r->out = out ? out : "";
          r->err = err ? err : "";
          r->status = g_subprocess_get_exit_status(G_SUBPROCESS(source));
        }
        g_free(out);
        g_free(err);
        r->done = true;
      },
      &run);
  runUntil([&] { return run.done; });
  g_object_unref(process);
  return run;
}

class SdkClientTest : public AccountTest {};

TEST_F(SdkClientTest, ReadsTheAvatarOfTheMomentWithoutShowingTheKey) {
  ASSERT_EQ(runToEnd(User::instance().login("demo-creator", "creator-pass-1")), 200);
  const std::string key = User::instance().apiKey;
  for (std::int64_t avatar : {0, 42, 103}) {
    SCOPED_TRACE(avatar);
    UnityController::sdkAvatarId = avatar;
    const ClientRun run = runClient(UnityController::handoffPort());
    ASSERT_TRUE(run.done);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "api key: " + std::to_string(key.size()) + " characters\navatar: " + std::to_string(avatar) + "\n");
    EXPECT_EQ(run.out.find(key.substr(0, 8)), std::string::npos);
  }
}

TEST_F(SdkClientTest, NothingListeningIsAFailure) {
  // A port that was free a moment ago, and nobody listens on any more.
  std::uint16_t port = 0;
  {
    KeyHandoffServer probe([] { return std::string(); }, 0);
    ASSERT_TRUE(probe.start());
    port = probe.port();
  }
  drainPending();
  const ClientRun run = runClient(port);
  ASSERT_TRUE(run.done);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.empty());
  EXPECT_NE(run.err.find("no key hand-off"), std::string::npos);
}

}  // namespace
}  // namespace vorn::test
