// One suite for both secret stores: the store on the desktop's Secret
// Service (a real gnome-keyring under ./scripts/with-session.sh) and the
// in-memory double must behave alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "doubles/memory_secret_store.h"
#include "engine/platform/libsecret_store.h"
#include "engine/platform/secret_store_error.h"
#include "support/pump.h"

namespace vorn::engine {
namespace {

using test::runToEnd;

// Entries of the real store go under a schema of the tests' own, so running
// the tests in a desktop session never touches the app's credentials.
constexpr const char* kTestSchema = "app.vorn.Uploader.Tests";
// SetUp and TearDown clear exactly these keys, so a test in this suite that writes another one
// must add it here or leave it behind in the real store.
const std::string kKeys[] = {"vrc-cookie", "creator-session", "unity"};

// The store comes from a factory so that it is built in SetUp, after the check for a session bus,
// and not when the tests are registered. The name becomes part of the test's name and may hold
// only letters, digits and underscores.
struct StoreKind {
  const char* name;
  bool needsSessionBus;
  std::function<std::unique_ptr<SecretStore>()> make;
};

class SecretStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam().needsSessionBus && std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
      GTEST_SKIP() << "needs a D-Bus session with a secret service (run under scripts/with-session.sh)";
    }
    store_ = GetParam().make();
    // Entries in the real store outlive the process, so an interrupted run may have left some.
    // This relies on removing an absent key not being an error.
    for (const std::string& key : kKeys) runToEnd(store_->remove(key));
  }
  void TearDown() override {
    // TearDown runs even when SetUp skipped the test, and then no store was made.
    if (!store_) return;
    for (const std::string& key : kKeys) runToEnd(store_->remove(key));
  }

  // These wrappers pump each asynchronous call to its end, so the test bodies read as plain
  // sequential code.
  std::optional<std::string> read(const std::string& key) { return runToEnd(store_->read(key)); }
  bool contains(const std::string& key) { return runToEnd(store_->contains(key)); }
  void write(const std::string& key, const std::string& value) { runToEnd(store_->write(key, value)); }
  void remove(const std::string& key) { runToEnd(store_->remove(key)); }

  std::unique_ptr<SecretStore> store_;
};

TEST_P(SecretStoreTest, MissingKeyReadsAsNothing) {
  EXPECT_EQ(read("vrc-cookie"), std::nullopt);
  EXPECT_FALSE(contains("vrc-cookie"));
}

TEST_P(SecretStoreTest, RemovingMissingKeyIsNotAnError) {
  EXPECT_NO_THROW(remove("creator-session"));
  EXPECT_FALSE(contains("creator-session"));
}

TEST_P(SecretStoreTest, ValuesComeBackByteForByte) {
  // The two values with an explicit length need it: without the 9, "zero\0byte" would be cut to
  // "zero", and 14 counts the eleven readable characters plus three bytes that are not valid
  // UTF-8. The empty value at the end must still count as stored: read gives "" rather than
  // nullopt, and contains is true.
  const std::string values[] = {
      "auth=authcookie_0a1b2c; twoFactorAuth=tfa_9z8y",
      "Grüße, 日本語, emoji 🌍 and a tab\there",
      "line one\nline two\r\n",
      std::string("zero\0byte", 9),
      std::string("not utf-8: \xff\xfe\x80", 14),
      std::string(16384, 'k'),
      "",
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(::testing::Message() << "value of " << value.size() << " bytes");
    write("vrc-cookie", value);
    EXPECT_EQ(read("vrc-cookie"), value);
    EXPECT_TRUE(contains("vrc-cookie"));
  }
}

TEST_P(SecretStoreTest, WritingAgainReplacesTheValue) {
  write("creator-session", "first-session");
  // Shorter than the value it replaces, so a leftover tail would show.
  write("creator-session", "second");
  EXPECT_EQ(read("creator-session"), "second");
}

TEST_P(SecretStoreTest, RemoveDeletesOnlyThatKey) {
  write("vrc-cookie", "cookie");
  write("creator-session", "session");
  write("unity", "/opt/unity/editors");

  remove("vrc-cookie");

  EXPECT_FALSE(contains("vrc-cookie"));
  EXPECT_EQ(read("vrc-cookie"), std::nullopt);
  EXPECT_EQ(read("creator-session"), "session");
  EXPECT_EQ(read("unity"), "/opt/unity/editors");
}

// A key matches only as a whole: a different case, a mere prefix and a trailing space all count as
// other keys.
TEST_P(SecretStoreTest, KeysAreTheirOwn) {
  write("unity", "editors");
  EXPECT_FALSE(contains("Unity"));
  EXPECT_FALSE(contains("unit"));
  EXPECT_FALSE(contains("unity "));
}

// Runs every TEST_P above once per store, with the kind's name as the suffix, as in
// Stores/SecretStoreTest.KeysAreTheirOwn/Memory.
INSTANTIATE_TEST_SUITE_P(
    Stores, SecretStoreTest,
    ::testing::Values(StoreKind{"Libsecret", true, [] { return std::make_unique<LibsecretStore>(kTestSchema); }},
                      StoreKind{"Memory", false, [] { return std::make_unique<MemorySecretStore>(); }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

TEST(LibsecretStoreTest, StoresOfOtherSchemasDoNotShareEntries) {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "needs a D-Bus session";
  LibsecretStore ours(kTestSchema);
  // This schema's name begins with the first one's, so matching by prefix would mix the two.
  LibsecretStore other(std::string(kTestSchema) + ".Other");
  // Only this side needs clearing beforehand, since the next line overwrites whatever the first
  // schema holds.
  runToEnd(other.remove("unity"));
  runToEnd(ours.write("unity", "ours"));

  EXPECT_FALSE(runToEnd(other.contains("unity")));

  runToEnd(other.write("unity", "other"));
  // Checks separation the other way round: writing under the second schema left the first value
  // alone, and removing the first must not take the second with it.
  EXPECT_EQ(runToEnd(ours.read("unity")), "ours");
  runToEnd(ours.remove("unity"));
  EXPECT_EQ(runToEnd(other.read("unity")), "other");
  runToEnd(other.remove("unity"));
}

TEST(MemorySecretStoreTest, ShowsWhatWasWritten) {
  MemorySecretStore store(std::map<std::string, std::string>{{"unity", "/editors"}});
  runToEnd(store.write("vrc-cookie", "c"));
  std::map<std::string, std::string> expected{{"unity", "/editors"}, {"vrc-cookie", "c"}};
  EXPECT_EQ(store.entries(), expected);
}

TEST(MemorySecretStoreTest, UnavailableStoreFailsEveryOperation) {
  MemorySecretStore store;
  store.setUnavailable(true);
  EXPECT_THROW(runToEnd(store.read("k")), SecretStoreError);
  EXPECT_THROW(runToEnd(store.contains("k")), SecretStoreError);
  EXPECT_THROW(runToEnd(store.write("k", "v")), SecretStoreError);
  EXPECT_THROW(runToEnd(store.remove("k")), SecretStoreError);
  // The failed write must not have stored its value before throwing.
  EXPECT_TRUE(store.entries().empty());
}

}  // namespace
}  // namespace vorn::engine
