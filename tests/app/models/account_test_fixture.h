// AccountTest: the account models against the stand-in services over real
// HTTP, with an in-memory secret store, as a fresh process would start.
//
// The stand-in runs in the test process on ephemeral ports; the app's
// settings point at it. The hand-off listener goes to a free port, and the
// process-wide state (accounts, user agent, version, publish runs) starts
// over. The user's data folder (XDG_DATA_HOME, where publish journals go)
// is a fresh temporary folder for each test, removed after it.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_version.h"
#include "app/constants.h"
#include "app/models/api/user.h"
#include "app/models/vrchat/vrc_user.h"
#include "app/services/key_handoff_server.h"
#include "app/services/unity_controller.h"
#include "app/user_agent.h"
#include "doubles/fixed_version_source.h"
#include "doubles/memory_secret_store.h"
#include "engine/platform/gtk/platform.h"
#include "engine/state/process_reset.h"
#include "stand_in.h"
#include "support/pump.h"

namespace vorn::test {

class AccountTest : public ::testing::Test {
 protected:
  static constexpr const char* kAppVersion = "1.4.2";
  // The demo creator's API key in the stand-in's seed.
  static constexpr const char* kDemoApiKey = "vk_demo_4f1c2e9a7b3d4c5e8f60718293a4b5c6";
  // "Content-Type": "application/json" on a text body, as the wire has it:
  // the HTTP client adds the UTF-8 charset.
  static constexpr const char* kJsonOnTheWire = "application/json; charset=utf-8";

  void SetUp() override {
    gchar* data = g_dir_make_tmp("vorn-data-XXXXXX", nullptr);
    ASSERT_NE(data, nullptr);
    dataHome_ = data;
    g_free(data);
    if (const gchar* previous = g_getenv("XDG_DATA_HOME")) previousDataHome_ = previous;
    g_setenv("XDG_DATA_HOME", dataHome_.c_str(), TRUE);
    std::string error;
    ASSERT_TRUE(standIn_.start(&error)) << error;
    previousSettings_ = settings();
    Settings pointed = previousSettings_;
    pointed.apiBase = standIn_.apiBase();
    pointed.vrcApiBase = standIn_.vrcApiBase();
    pointed.cdnBase = standIn_.cdnBase();
    pointed.siteBase = standIn_.siteBase();
    pointed.handoffPort = 0;
    overrideSettingsForTests(pointed);

    auto store = std::make_unique<engine::MemorySecretStore>();
    secrets_ = store.get();
    engine::Platform::instance().setSecretStore(std::move(store));
    engine::Platform::instance().setAppVersion(std::make_unique<engine::FixedVersionSource>(kAppVersion));
    engine::resetProcessState();
  }

  void TearDown() override {
    drainPending();
    overrideSettingsForTests(previousSettings_);
    engine::Platform::instance().reset();
    engine::resetProcessState();
    // Journal writes still in a worker finish before the folder goes.
    drainPending();
    if (previousDataHome_) {
      g_setenv("XDG_DATA_HOME", previousDataHome_->c_str(), TRUE);
    } else {
      g_unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    if (!dataHome_.empty()) std::filesystem::remove_all(dataHome_, ignored);
  }

  // The user's data folder of this test.
  const std::string& dataHome() const { return dataHome_; }

  // What the store holds under `key`, or "" when nothing.
  std::string stored(const std::string& key) const {
    auto found = secrets_->entries().find(key);
    return found == secrets_->entries().end() ? "" : found->second;
  }
  bool isStored(const std::string& key) const { return secrets_->entries().count(key) == 1; }
  void store(const std::string& key, const std::string& value) {
    runToEnd(engine::Platform::instance().secretStore().write(key, value));
  }

  // The requests one service received, in order ("api" or "vrc").
  std::vector<standin::RecordedRequest> requestsTo(const std::string& service) {
    std::vector<standin::RecordedRequest> found;
    for (const standin::RecordedRequest& request : standIn_.requestLog().requests()) {
      if (request.service == service) found.push_back(request);
    }
    return found;
  }
  // A public read carries none of the program's credentials nor its user
  // agent: nothing that says who asks.
  static void expectNoHeaderOfOurs(const standin::RecordedRequest& request) {
    for (const char* header : {"x-api-session", "x-api-key", "cookie", "authorization", "user-agent"}) {
      EXPECT_EQ(request.header(header), std::nullopt) << header;
    }
  }

  standin::RecordedRequest lastRequestTo(const std::string& service) {
    std::vector<standin::RecordedRequest> found = requestsTo(service);
    if (found.empty()) throw std::runtime_error("no request to " + service);
    return found.back();
  }
  void injectFault(std::string service, std::string method, std::string path, int status, std::string body = "",
                   bool drop = false) {
    standin::Fault fault;
    fault.service = std::move(service);
    fault.method = std::move(method);
    fault.pathPattern = std::move(path);
    fault.status = status;
    fault.body = std::move(body);
    fault.drop = drop;
    standIn_.faults().add(fault);
  }

  // Adds the VRChat account without two-factor verification that may upload
  // avatars ("buyer-plain" / "buyer-pass-4"), which the seed lacks.
  void addPlainBuyer() {
    standIn_.state().vrcAccounts.push_back({"usr_plain-0004",
                                            "buyer-plain",
                                            "buyer-pass-4",
                                            "Plain Buyer",
                                            {"system_trust_basic", "system_avatar_access"},
                                            "",
                                            ""});
  }

  // The hand-off listens on `port` from its next start, in a fresh process.
  void listenOn(std::uint16_t port) {
    Settings moved = settings();
    moved.handoffPort = port;
    overrideSettingsForTests(moved);
    engine::resetProcessState();
  }

  // A new process: the shared objects start over (no hand-off listener
  // either); the store keeps its entries.
  void restart() { engine::resetProcessState(); }

  standin::StandIn standIn_;
  engine::MemorySecretStore* secrets_ = nullptr;

 private:
  Settings previousSettings_;
  std::string dataHome_;
  std::optional<std::string> previousDataHome_;
};

}  // namespace vorn::test
