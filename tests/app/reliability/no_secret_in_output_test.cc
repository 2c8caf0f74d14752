// No secret in any output: the buyer's sign-in (with a wrong password first),
// the publish run, and the creator's sign-in, account update, codes and
// avatars, against the stand-in with secrets of this run only. Neither
// standard output nor standard error may carry a password, the Basic
// credentials, the VRChat cookie, a buyer or creator session or the API
// key; the secret store keeps the cookie and the creator session and no
// file in HOME or the temporary directory holds any of them.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "app/models/api/avatar.h"
#include "app/models/api/code.h"
#include "app/models/vrchat/publish_run.h"
#include "app/models/vrchat/vrc_code.h"
#include "app/reliability/output_capture.h"
#include "app/screens/user/upload/publish_fixture.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

std::string base64(const std::string& text) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
  std::string result(encoded);
  g_free(encoded);
  return result;
}

// A value no run but this one can produce.
std::string unique(const std::string& prefix) {
  return prefix + std::to_string(g_random_int()) + "-" + std::to_string(g_random_int());
}

// The files below `folder` (regular files, symbolic links not followed)
// that contain one of `secrets`; with `since`, only files changed after it.
std::vector<std::string> filesHolding(const fs::path& folder, const std::vector<std::string>& secrets,
                                      std::optional<std::time_t> since = std::nullopt) {
  std::vector<std::string> found;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return found;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it.depth() > 6) {
      it.disable_recursion_pending();
      continue;
    }
    struct stat info {};
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (since && info.st_mtime < *since) continue;
    if (info.st_size > 16 * 1024 * 1024) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string content = read.str();
    for (const std::string& secret : secrets) {
      if (content.find(secret) != std::string::npos) {
        found.push_back(it->path().string());
        break;
      }
    }
  }
  return found;
}

class NoSecretInOutputTest : public AccountTest {
 protected:
  void SetUp() override {
    startedAt_ = std::time(nullptr) - 1;
    char pattern[] = "/tmp/vorn-secret-scan-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    home_ = root_ / "home";
    tmp_ = root_ / "tmp";
    fs::create_directories(home_);
    fs::create_directories(tmp_);
    for (const char* name : {"HOME", "TMPDIR"}) {
      const char* value = std::getenv(name);
      previousEnvironment_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // GLib keeps the folders it found first; what it found is scanned too.
    glibHome_ = g_get_home_dir();
    glibTmp_ = g_get_tmp_dir();
    setenv("HOME", home_.c_str(), 1);
    setenv("TMPDIR", tmp_.c_str(), 1);

    AccountTest::SetUp();
    if (HasFatalFailure()) return;

    standin::CreatorAccount* creator = standIn_.state().creatorByName("demo-creator");
    ASSERT_NE(creator, nullptr);
    creator->password = creatorPassword_;
    creator->apiKey = apiKey_;
    standin::VrcAccount* buyer = standIn_.state().vrcAccountByName("buyer-email");
    ASSERT_NE(buyer, nullptr);
    buyer->password = buyerPassword_;
  }

  void TearDown() override {
    AccountTest::TearDown();
    for (const auto& [name, value] : previousEnvironment_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::error_code error;
    if (!root_.empty()) fs::remove_all(root_, error);
  }

  void buyerFlows() {
    VrcUser& user = VrcUser::instance();
    const VrcUser::LoginResult refused = runToEnd(user.login("buyer-email", wrongPassword_));
    EXPECT_EQ(refused.second, std::optional<std::string>("Username and/or Password incorrect"));
    const VrcUser::LoginResult challenged = runToEnd(user.login("buyer-email", buyerPassword_));
    ASSERT_TRUE(challenged.first.has_value());
    ASSERT_TRUE(runToEnd(user.verify(*challenged.first, "123456")));
    runToEnd(user.login(std::nullopt, std::nullopt));
    ASSERT_TRUE(user.loggedIn);

    EXPECT_FALSE(runToEnd(VrcCode::myCodes()).empty());
    PublishRun run(kPcCode.code, [](const std::string&) {});
    EXPECT_EQ(runToEnd(run.run()), std::nullopt);

    // A publish that VRChat refuses: its reply is printed, its secrets are not.
    inject(standIn_, {"vrc", "POST", "/api/1/file", 0, 401, R"({"error":{"message":"Missing Credentials"}})"});
    PublishRun refusedRun(kAndroidCode.code, [](const std::string&) {});
    EXPECT_NE(runToEnd(refusedRun.run()), std::nullopt);
  }

  void creatorFlows() {
    User& user = User::instance();
    EXPECT_EQ(runToEnd(user.login("demo-creator", wrongPassword_)), 401);
    ASSERT_EQ(runToEnd(user.login("demo-creator", creatorPassword_)), 200);
    EXPECT_EQ(user.apiKey, apiKey_);
    drainPending();
    EXPECT_TRUE(runToEnd(user.get()));
    EXPECT_TRUE(runToEnd(user.update("", "", "seller-" + std::to_string(g_random_int()), "", true)));

    std::vector<std::shared_ptr<AvatarCodeList>> lists = runToEnd(Code::getCodes(0));
    ASSERT_FALSE(lists.empty());
    EXPECT_NE(runToEnd(Code::lookupCode("AURO-FREE-0001")), nullptr);
    ASSERT_FALSE(lists.front()->codes.empty());
    EXPECT_TRUE(runToEnd(lists.front()->codes.front()->toggleCode(true)));
    EXPECT_TRUE(runToEnd(lists.front()->resetAvatarCode()));
    EXPECT_TRUE(runToEnd(lists.front()->generateNewCode()).has_value());

    std::vector<Avatar> avatars = runToEnd(Avatar::getMyAvatars());
    ASSERT_FALSE(avatars.empty());
    avatars.front().name = "Renamed " + std::to_string(g_random_int());
    EXPECT_TRUE(runToEnd(avatars.front().update()));
    EXPECT_TRUE(runToEnd(Avatar::addAvatar()));
    drainPending();
  }

  // Every secret the run has seen: ours, and those the stand-in issued.
  std::vector<std::string> secrets() {
    std::vector<std::string> all = {creatorPassword_,
                                    buyerPassword_,
                                    wrongPassword_,
                                    apiKey_,
                                    base64("buyer-email:" + buyerPassword_),
                                    base64("buyer-email:" + wrongPassword_)};
    for (const auto& session : standIn_.state().vrcSessions) all.push_back(session.token);
    for (const auto& session : standIn_.state().buyerSessions) all.push_back(session.token);
    for (const auto& session : standIn_.state().creatorSessions) all.push_back(session.token);
    return all;
  }

  const std::string creatorPassword_ = unique("creator-pw-");
  const std::string buyerPassword_ = unique("buyer-pw-");
  const std::string wrongPassword_ = unique("wrong-pw-");
  const std::string apiKey_ = unique("vk_secret_");
  std::time_t startedAt_ = 0;
  fs::path root_, home_, tmp_;
  std::string glibHome_, glibTmp_;
  std::vector<std::pair<std::string, std::optional<std::string>>> previousEnvironment_;
};

TEST_F(NoSecretInOutputTest, NoSecretReachesOutputOrFiles) {
  OutputCapture capture(root_.string());
  ASSERT_TRUE(capture.active());
  buyerFlows();
  creatorFlows();
  const std::string written = capture.finish();

  const std::vector<std::string> all = secrets();
  // Each kind of secret was really issued and used.
  ASSERT_FALSE(standIn_.state().vrcSessions.empty());
  ASSERT_FALSE(standIn_.state().buyerSessions.empty());
  ASSERT_FALSE(standIn_.state().creatorSessions.empty());
  // The run did print its diagnostics, so the capture worked.
  EXPECT_NE(written.find("session aquired"), std::string::npos);
  EXPECT_NE(written.find("Missing Credentials"), std::string::npos);

  for (const std::string& secret : all) {
    EXPECT_EQ(written.find(secret), std::string::npos) << "a secret was written to standard output or error";
  }

  // The store keeps the cookie and the creator session, nothing else of ours.
  std::set<std::string> keys;
  for (const auto& [key, value] : secrets_->entries()) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{"creator-session", "vrc-cookie"}));
  EXPECT_EQ(stored("creator-session"), User::instance().session);
  EXPECT_NE(stored("vrc-cookie").find(standIn_.state().vrcSessions.back().token), std::string::npos);
  for (const std::string& secret : {creatorPassword_, buyerPassword_, wrongPassword_, apiKey_}) {
    for (const auto& [key, value] : secrets_->entries()) {
      EXPECT_EQ(value.find(secret), std::string::npos) << "the store keeps a password or the API key under " << key;
    }
  }

  // No file holds a secret: the fresh HOME and temporary folder entirely,
  // and what changed during the test in the folders GLib found at start.
  std::vector<std::string> leaks = filesHolding(home_, all);
  for (const std::string& path : filesHolding(tmp_, all)) leaks.push_back(path);
  for (const std::string& folder : {glibHome_, glibTmp_}) {
    for (const std::string& path : filesHolding(folder, all, startedAt_)) leaks.push_back(path);
  }
  EXPECT_TRUE(leaks.empty()) << "a file holds a secret: " << (leaks.empty() ? "" : leaks.front());
}

}  // namespace
}  // namespace vorn::test
