/*
 * Checks which implementation the process-wide Platform hands out for each service. By default the
 * getters give the real desktop services, a setter replaces one with a double, and reset() returns
 * to the defaults. The getters return references to interfaces, so the tests tell implementations
 * apart by dynamic type or by address.
 */
#include "engine/platform/gtk/platform.h"

#include <gtest/gtest.h>

#include <memory>

#include "doubles/fixed_version_source.h"
#include "doubles/memory_clipboard.h"
#include "doubles/memory_secret_store.h"
#include "doubles/recording_processes.h"
#include "doubles/recording_url_opener.h"
#include "doubles/scripted_file_chooser.h"
#include "engine/platform/build_version_source.h"
#include "engine/platform/gio_files.h"
#include "engine/platform/gio_processes.h"
#include "engine/platform/gtk/native_file_chooser.h"
#include "engine/platform/gtk/system_clipboard.h"
#include "engine/platform/gtk/system_url_opener.h"
#include "engine/platform/libsecret_store.h"

namespace vorn::engine {
namespace {

class PlatformTest : public ::testing::Test {
 protected:
  // Platform is one object for the whole process, so a double put in by one test would still be
  // there in the next. Resetting before as well as after also covers a state left by code outside
  // this fixture.
  void SetUp() override { Platform::instance().reset(); }
  void TearDown() override { Platform::instance().reset(); }
};

// Real is named by the caller and Service deduced from the argument. Casting the address gives
// null on a mismatch, where casting the reference would throw; a class derived from Real matches
// too.
template <typename Real, typename Service>
bool is(Service& service) {
  return dynamic_cast<Real*>(&service) != nullptr;
}

TEST_F(PlatformTest, RealServicesByDefaultMadeOnce) {
  Platform& platform = Platform::instance();
  EXPECT_TRUE(is<LibsecretStore>(platform.secretStore()));
  EXPECT_TRUE(is<SystemUrlOpener>(platform.urlOpener()));
  EXPECT_TRUE(is<SystemClipboard>(platform.clipboard()));
  EXPECT_TRUE(is<NativeFileChooser>(platform.fileChooser()));
  EXPECT_TRUE(is<GioProcesses>(platform.processes()));
  EXPECT_TRUE(is<GioFiles>(platform.files()));
  EXPECT_TRUE(is<BuildVersionSource>(platform.appVersion()));
  // Two calls must give the same address: a service built anew on each call would lose whatever
  // state it holds.
  EXPECT_EQ(&platform.secretStore(), &platform.secretStore());
  EXPECT_EQ(&platform.deepLinks(), &platform.deepLinks());
}

TEST_F(PlatformTest, SettersPutDoublesInPlace) {
  Platform& platform = Platform::instance();
  auto store = std::make_unique<MemorySecretStore>();
  // The raw pointer is taken before the move, as store is null afterwards. It serves only to
  // compare addresses and owns nothing; linksSeen works the same way.
  SecretStore* storeSeen = store.get();
  platform.setSecretStore(std::move(store));
  platform.setUrlOpener(std::make_unique<RecordingUrlOpener>());
  platform.setClipboard(std::make_unique<MemoryClipboard>());
  platform.setFileChooser(std::make_unique<ScriptedFileChooser>());
  platform.setProcesses(std::make_unique<RecordingProcesses>());
  platform.setAppVersion(std::make_unique<FixedVersionSource>("0.0.1"));
  auto links = std::make_unique<DeepLinkSource>();
  DeepLinkSource* linksSeen = links.get();
  platform.setDeepLinks(std::move(links));

  EXPECT_EQ(&platform.secretStore(), storeSeen);
  EXPECT_TRUE(is<RecordingUrlOpener>(platform.urlOpener()));
  EXPECT_TRUE(is<MemoryClipboard>(platform.clipboard()));
  EXPECT_TRUE(is<ScriptedFileChooser>(platform.fileChooser()));
  EXPECT_TRUE(is<RecordingProcesses>(platform.processes()));
  EXPECT_TRUE(is<FixedVersionSource>(platform.appVersion()));
  EXPECT_EQ(&platform.deepLinks(), linksSeen);
}

TEST_F(PlatformTest, ResetBringsBackTheRealServices) {
  Platform& platform = Platform::instance();
  platform.setSecretStore(std::make_unique<MemorySecretStore>());
  platform.reset();
  // The service is asked for again after reset() rather than through a reference obtained before
  // it.
  EXPECT_TRUE(is<LibsecretStore>(platform.secretStore()));
}

}  // namespace
}  // namespace vorn::engine
