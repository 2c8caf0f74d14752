// One file's whole publish protocol against the stand-in services over real
// HTTP: the VRChat file record and version, then for each part the upload
// start, the uploader service's relay into VRChat's storage and the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "app/models/vrchat/upload_avatar.h"
#include "app/models/vrchat/vorn_upload.h"
#include "app/models/vrchat/vrc_avatar.h"
#include "app/models/vrchat/vrc_code.h"
#include "app/models/vrchat/vrc_file.h"
#include "engine/json/json_reader.h"
#include "support/console_lines.h"

namespace vorn::test {
namespace {

constexpr const char* kCode = "AURO-REDM-0002";  // redeemed by the e-mail buyer; a PC avatar

class FileProtocolTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    test::ConsoleLines console;
    VrcUser& user = VrcUser::instance();
    const VrcUser::LoginResult challenged = runToEnd(user.login("buyer-email", "buyer-pass-1"));
    ASSERT_TRUE(challenged.first.has_value());
    ASSERT_TRUE(runToEnd(user.verify(*challenged.first, "123456")));
    runToEnd(user.login(std::nullopt, std::nullopt));
    ASSERT_TRUE(user.loggedIn);
  }
};

TEST_F(FileProtocolTest, PublishesTheAssetBundleThroughTheRelay) {
  const std::vector<VrcCode> codes = runToEnd(VrcCode::myCodes());
  ASSERT_NE(std::find_if(codes.begin(), codes.end(), [](const VrcCode& c) { return c.code == kCode && !c.used; }),
            codes.end());

  const std::optional<engine::Json> details = runToEnd(UploadAvatar::obtainDetails(kCode));
  ASSERT_TRUE(details.has_value());
  const engine::JsonReader upload = engine::JsonReader(*details).object("upload");
  const VrcAvatar avatar = VrcAvatar::fromJson(upload.object("avatar"));
  ASSERT_EQ(avatar.platform, PlatformType::PC);
  VrcFile bundle = VrcFile::fromJson(upload.object("asset"), upload.object("asset_signature"), FileExtension::avatar);
  bundle.name = "Avatar - " + avatar.name + " - Asset Bundle - " + avatar.unityVersion + "_1_standalone_Release";
  const std::int64_t uploadId = upload.integer("id");

  ASSERT_TRUE(runToEnd(UploadAvatar::createFile(bundle)));
  ASSERT_TRUE(bundle.fileId.has_value());
  ASSERT_TRUE(runToEnd(UploadAvatar::createFileVersion(bundle)));

  // The file part: a multipart upload of one part, finished with its etag.
  const std::optional<std::string> fileUrl = runToEnd(UploadAvatar::startUpload(bundle, UploadType::asset, 1));
  ASSERT_TRUE(fileUrl.has_value());
  const auto fileEtags = runToEnd(vornUpload(uploadId, *fileUrl, avatar, VornUploadType::avatar));
  ASSERT_TRUE(fileEtags.has_value());
  ASSERT_EQ(fileEtags->size(), 1u);
  EXPECT_TRUE(runToEnd(UploadAvatar::finishUpload(bundle, UploadType::asset, fileEtags)));

  // The signature part: a simple upload; for a PC avatar its relay "finish"
  // closes the run.
  const std::optional<std::string> signatureUrl = runToEnd(UploadAvatar::startUpload(bundle, UploadType::rsync));
  ASSERT_TRUE(signatureUrl.has_value());
  const auto signatureEtags = runToEnd(vornUpload(uploadId, *signatureUrl, avatar, VornUploadType::avatarSignature));
  EXPECT_TRUE(runToEnd(UploadAvatar::finishUpload(bundle, UploadType::rsync, signatureEtags)));

  // VRChat holds both parts of version 1, complete.
  const standin::VrcFileRecord* record = nullptr;
  for (const standin::VrcFileRecord& candidate : standIn_.state().vrcFiles) {
    if (candidate.id == *bundle.fileId) record = &candidate;
  }
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->name, bundle.name);
  EXPECT_EQ(record->mimeType, "application/x-avatar");
  ASSERT_EQ(record->versions.size(), 2u);
  EXPECT_EQ(record->versions[1].file.status, "complete");
  EXPECT_EQ(record->versions[1].signature.status, "complete");

  // The service relayed both parts and closed the run, which used the code.
  ASSERT_EQ(standIn_.state().uploadRuns.size(), 1u);
  EXPECT_EQ(standIn_.state().uploadRuns[0].relayed, (std::vector<std::string>{"avatar", "asset-signature"}));
  EXPECT_TRUE(standIn_.state().uploadRuns[0].finished);
  const std::vector<VrcCode> after = runToEnd(VrcCode::myCodes());
  const auto used = std::find_if(after.begin(), after.end(), [](const VrcCode& c) { return c.code == kCode; });
  ASSERT_NE(used, after.end());
  EXPECT_TRUE(used->used);
}

TEST_F(FileProtocolTest, RedeemsAFreeCodeOnce) {
  EXPECT_TRUE(runToEnd(VrcCode::redeem("AURO-FREE-0001")));
  const std::vector<VrcCode> codes = runToEnd(VrcCode::myCodes());
  EXPECT_NE(std::find_if(codes.begin(), codes.end(), [](const VrcCode& c) { return c.code == "AURO-FREE-0001"; }),
            codes.end());
  EXPECT_FALSE(runToEnd(VrcCode::redeem("AURO-FREE-0001")));
}

}  // namespace
}  // namespace vorn::test
