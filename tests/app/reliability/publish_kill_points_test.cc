// A publish killed at each remote step and started again, in a process of
// its own (publish_child) against the in-process stand-in: the restart
// finishes the publish from its journal, or starts it afresh while the code
// is unspent. Each case ends with exactly one avatar on VRChat holding both
// bundles, the code used, and no journal left.
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "app/models/vrchat/publish_journal.h"
#include "app/screens/user/upload/publish_fixture.h"
#include "support/test_environment.h"

namespace vorn::test {
namespace {

// A child process whose end the main loop reports.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    gchar** envp = g_get_environ();
    for (const std::string& entry : environment) {
      const std::size_t equals = entry.find('=');
      envp = g_environ_setenv(envp, entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), TRUE);
    }
    GError* error = nullptr;
    const gboolean spawned =
        g_spawn_async(nullptr, args.data(), envp, static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
                      &pid_, &error);
    g_strfreev(envp);
    if (!spawned) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error("cannot start " + argv[0] + ": " + message);
    }
    // Removed by GLib after it has run once, when the child is reaped.
    g_child_watch_add(pid_, &Child::onExit, this);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (!status_) {
      kill();
      runUntil([this] { return status_.has_value(); });
    }
  }

  void kill() { ::kill(pid_, SIGKILL); }
  bool ended() const { return status_.has_value(); }
  // The exit status, once ended: the code for a normal exit, -1 when killed.
  int exitCode() const { return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1; }

 private:
  static void onExit(GPid pid, gint status, gpointer data) {
    static_cast<Child*>(data)->status_ = status;
    g_spawn_close_pid(pid);
  }

  GPid pid_ = 0;
  std::optional<int> status_;
};

// Where a publish is killed: the (skip + 1)-th request of a kind is held
// unanswered (after it was handled, for afterHandling), and the process
// is killed once the stand-in has it.
struct KillPoint {
  const char* name;
  const char* service;
  const char* method;
  const char* path;
  int skip;
  bool afterHandling;
};

class PublishKillPointTest : public AccountTest, public ::testing::WithParamInterface<KillPoint> {
 protected:
  std::unique_ptr<Child> startPublish() {
    return std::make_unique<Child>(
        std::vector<std::string>{binaryPath("bin/publish_child"), kMultiCode.code,
                                 std::to_string(kMultiCode.avatarRecordId)},
        std::vector<std::string>{"XDG_DATA_HOME=" + dataHome(), "VORN_CHILD_API=" + standIn_.apiBase(),
                                 "VORN_CHILD_VRC_API=" + standIn_.vrcApiBase()});
  }

  std::vector<std::string> journalFiles() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(PublishJournals::folder(), error)) {
      if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // The requests after `from`, as "METHOD path" lines, without the sign-in.
  std::vector<std::string> requestsSince(std::size_t from) {
    std::vector<std::string> lines;
    const auto& all = standIn_.requestLog().requests();
    for (std::size_t i = from; i < all.size(); ++i) {
      const standin::RecordedRequest& r = all[i];
      if (r.path.find("/auth/") != std::string::npos || r.path == "/session") continue;
      lines.push_back(r.service + " " + r.method + " " + r.path + (r.query.empty() ? "" : "?" + r.query));
    }
    return lines;
  }
};

TEST_P(PublishKillPointTest, TheRestartFinishesThePublish) {
  const KillPoint& at = GetParam();
  standin::Fault pass;
  pass.service = at.service;
  pass.method = at.method;
  pass.pathPattern = at.path;
  if (at.skip > 0) {
    pass.remaining = at.skip;
    standIn_.faults().add(pass);
  }
  standin::Fault hold = pass;
  hold.remaining = 1;
  hold.stall = true;
  hold.afterHandling = at.afterHandling;
  standIn_.faults().add(hold);

  {
    std::unique_ptr<Child> first = startPublish();
    const std::size_t reached = static_cast<std::size_t>(at.skip) + 1;
    ASSERT_TRUE(
        runUntil([&] { return countOf(standIn_, at.service, at.method, at.path) >= reached || first->ended(); }));
    ASSERT_FALSE(first->ended()) << "the publish ended before its kill point";
    first->kill();
    ASSERT_TRUE(runUntil([&] { return first->ended(); }));
    EXPECT_EQ(first->exitCode(), -1);
  }
  standIn_.faults().clear();

  const std::size_t restartFrom = standIn_.requestLog().requests().size();
  std::unique_ptr<Child> second = startPublish();
  ASSERT_TRUE(runUntil([&] { return second->ended(); }));
  EXPECT_EQ(second->exitCode(), 0);

  // What the restart sent, for the record of each kill point.
  std::cout << "[ kill point " << at.name << " ] the restart sent:\n";
  for (const std::string& line : requestsSince(restartFrom)) std::cout << "    " << line << "\n";
  std::cout << std::flush;

  // One avatar, made once, holding the PC bundle and then the Android one.
  ASSERT_EQ(standIn_.state().publishedAvatars.size(), 1u);
  const standin::PublishedAvatar& avatar = standIn_.state().publishedAvatars.front();
  EXPECT_EQ(avatar.create.json["platform"], "standalonewindows");
  EXPECT_TRUE(
      holdsParts(standIn_, avatar.create.json["assetUrl"].get<std::string>(), kMultiCode.avatarRecordId, "asset"));
  ASSERT_GE(avatar.updates.size(), 1u);
  EXPECT_EQ(avatar.updates.back().json["platform"], "android");
  EXPECT_TRUE(holdsParts(standIn_, avatar.updates.back().json["assetUrl"].get<std::string>(), kMultiCode.avatarRecordId,
                         "android"));
  // Asked for once over both processes: a record whose answer was lost is
  // looked up on VRChat, not made again.
  EXPECT_EQ(countOf(standIn_, "vrc", "POST", "/api/1/avatars"), 1u);
  const standin::CodeRecord* code = standIn_.state().codeByText(kMultiCode.code);
  ASSERT_NE(code, nullptr);
  EXPECT_TRUE(code->used);
  EXPECT_TRUE(journalFiles().empty());
}

// A multiplatform avatar's publish: the thumbnail, the PC bundle, the
// Android bundle whose signature's relay "finish" spends the code, the
// avatar record, then the Android bundle on it.
INSTANTIATE_TEST_SUITE_P(
    KillPoints, PublishKillPointTest,
    ::testing::Values(
        // All three file records exist; the Android bundle's upload is next.
        KillPoint{"AfterTheFileRecords", "vrc", "PUT", "/api/1/file/*/1/file/start?partNumber=1", 1, false},
        // The PC bundle's copy by the relay.
        KillPoint{"DuringARelay", "api", "POST", "/upload/*", 7, false},
        // The service has spent the code; VRChat's finish of that part is next.
        KillPoint{"RightAfterTheSpendingFinish", "vrc", "PUT", "/api/1/file/*/1/signature/finish", 2, false},
        // VRChat made the record, and its answer never came.
        KillPoint{"DuringCreateAvatar", "vrc", "POST", "/api/1/avatars", 0, true},
        KillPoint{"AfterCreateAvatarBeforeTheAndroidBundle", "vrc", "PUT", "/api/1/avatars/*", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::test
