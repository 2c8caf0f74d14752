// The publish run without its page, against the stand-in services over real
// HTTP: the status lines of each kind of avatar, the files that are skipped
// or left unattached, and the ends that have no failure line of their own.
#include "app/models/vrchat/publish_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "app/models/vrchat/vrc_code_state.h"
#include "app/screens/user/upload/publish_fixture.h"

namespace vorn::test {
namespace {

struct Outcome {
  std::optional<std::string> failure;
  std::vector<std::string> statuses;
  std::vector<double> progress;
};

class PublishRunTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    signInDemoBuyer();
  }

  Outcome publish(const std::string& code) {
    Outcome outcome;
    PublishRun run(code, [&outcome](const std::string& status) { outcome.statuses.push_back(status); });
    run.setProgressSink([&outcome](double done) { outcome.progress.push_back(done); });
    outcome.failure = runToEnd(run.run());
    return outcome;
  }

  const standin::PublishedAvatar* onlyPublished() {
    EXPECT_EQ(standIn_.state().publishedAvatars.size(), 1u);
    return standIn_.state().publishedAvatars.empty() ? nullptr : &standIn_.state().publishedAvatars.front();
  }

  std::vector<std::string> fileRecordNames() {
    std::vector<std::string> names;
    for (const standin::VrcFileRecord& record : standIn_.state().vrcFiles) names.push_back(record.name);
    return names;
  }
};

struct PlatformCase {
  const char* name;
  SeedCode code;
  std::vector<std::string> statuses;
  std::vector<std::string> fileRecords;
};

class PublishRunPlatformTest : public PublishRunTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(PublishRunPlatformTest, PublishesAndRefreshesTheSharedCodes) {
  const PlatformCase& c = GetParam();
  std::shared_ptr<VrcCodeState> codes = vrcCodeStateProvider().acquire();

  const Outcome outcome = publish(c.code.code);

  EXPECT_EQ(outcome.failure, std::nullopt);
  EXPECT_EQ(outcome.statuses, c.statuses);
  // The progress moves forward once per request of the run and ends full:
  // the details, eight per file, the avatar (and its Android bundle) and the
  // code list.
  const std::size_t requests = 3 + 8 * c.fileRecords.size() + (c.code.platform == 2 ? 1 : 0);
  EXPECT_EQ(outcome.progress.size(), requests);
  EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end(), std::less_equal<>()));
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_DOUBLE_EQ(outcome.progress.back(), 1.0);
  EXPECT_EQ(fileRecordNames(), c.fileRecords);
  EXPECT_NE(onlyPublished(), nullptr);
  // The shared list was replaced by a fresh one in which the code is used.
  const std::optional<VrcCode> published = codes->find(c.code.code);
  ASSERT_TRUE(published.has_value());
  EXPECT_TRUE(published->used);
}

const std::vector<std::string> kThumbnailStatuses = {"Creating file records", "Creating thumbnail file record",
                                                     "Uploading thumbnail"};

std::vector<std::string> statusesWith(std::vector<std::string> more) {
  std::vector<std::string> all = kThumbnailStatuses;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, PublishRunPlatformTest,
    ::testing::Values(
        PlatformCase{
            "Pc",
            kPcCode,
            statusesWith({"Creating asset bundle file record", "Uploading asset bundle", "Creating avatar"}),
            {"image-1200x900-Aurora Fox", "Avatar - Aurora Fox - Asset Bundle - 2022.3.22f1_1_standalone_Release"}},
        PlatformCase{
            "Android",
            kAndroidCode,
            statusesWith({"Creating android asset bundle file record", "Uploading android asset bundle",
                          "Creating avatar"}),
            {"image-1200x900-Pixel Moth", "Avatar - Pixel Moth - Asset Bundle - 2022.3.22f1_1_android_Release"}},
        PlatformCase{
            "Multiplatform",
            kMultiCode,
            statusesWith({"Creating asset bundle file record", "Uploading asset bundle",
                          "Creating android asset bundle file record", "Uploading android asset bundle",
                          "Creating avatar", "Applying android avatar"}),
            {"image-1200x900-Cinder Drake", "Avatar - Cinder Drake - Asset Bundle - 2022.3.22f1_1_standalone_Release",
             "Avatar - Cinder Drake - Asset Bundle - 2022.3.22f1_1_android_Release"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublishRunTest, DetailsWithoutBundlesStopBeforeTheAvatar) {
  standin::AvatarRecord* avatar = standIn_.state().avatarById(kMultiCode.avatarRecordId);
  for (const char* key : {"asset", "asset_signature", "android", "android_signature"}) avatar->parts.erase(key);

  const Outcome outcome = publish(kMultiCode.code);

  EXPECT_EQ(outcome.failure, "Failed to create avatar, broken assets");
  EXPECT_EQ(outcome.statuses, statusesWith({"Creating avatar"}));
  // A run that stopped never shows a full bar.
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_LT(outcome.progress.back(), 1.0);
  EXPECT_EQ(countOf(standIn_, "vrc", "POST", "/api/1/avatars"), 0u);
  EXPECT_EQ(fileRecordNames(), std::vector<std::string>{"image-1200x900-Cinder Drake"});
}

TEST_F(PublishRunTest, RefusedThumbnailRecordSkipsThePcBundleButNotTheAndroidOne) {
  inject(standIn_, {"vrc", "POST", "/api/1/file"});

  const Outcome outcome = publish(kMultiCode.code);
  // The skipped PC bundle counts as done: the bar does not stall short.
  EXPECT_DOUBLE_EQ(outcome.progress.back(), 25.0 / 28.0);

  // The refusal itself is silent; the avatar cannot point at a thumbnail
  // that has no record, so nothing is sent for it.
  EXPECT_EQ(outcome.statuses,
            (std::vector<std::string>{"Creating file records", "Creating android asset bundle file record",
                                      "Uploading android asset bundle", "Creating avatar"}));
  EXPECT_EQ(outcome.failure, "Failed to create avatar");
  EXPECT_EQ(fileRecordNames(),
            std::vector<std::string>{"Avatar - Cinder Drake - Asset Bundle - 2022.3.22f1_1_android_Release"});
  EXPECT_EQ(countOf(standIn_, "vrc", "POST", "/api/1/avatars"), 0u);
}

TEST_F(PublishRunTest, RefusedThumbnailVersionGoesOnWithThePcBundle) {
  inject(standIn_, {"vrc", "POST", "/api/1/file/*"});

  const Outcome outcome = publish(kPcCode.code);

  // The thumbnail was never uploaded, so VRChat refuses the avatar.
  EXPECT_EQ(outcome.statuses, (std::vector<std::string>{"Creating file records", "Creating thumbnail file record",
                                                        "Creating asset bundle file record", "Uploading asset bundle",
                                                        "Creating avatar"}));
  EXPECT_EQ(outcome.failure, "Failed to create avatar");
  EXPECT_EQ(countOf(standIn_, "vrc", "POST", "/api/1/avatars"), 1u);
}

TEST_F(PublishRunTest, RefusedPcRecordOfAPcAvatarSendsNoAvatar) {
  inject(standIn_, {"vrc", "POST", "/api/1/file", 1});

  const Outcome outcome = publish(kPcCode.code);

  EXPECT_EQ(outcome.statuses, statusesWith({"Creating avatar"}));
  EXPECT_EQ(outcome.failure, "Failed to create avatar");
  EXPECT_EQ(countOf(standIn_, "vrc", "POST", "/api/1/avatars"), 0u);
}

TEST_F(PublishRunTest, AndroidBundleOfAPcAvatarIsUploadedButNotAttached) {
  copyParts(standIn_, kMultiCode.avatarRecordId, kPcCode.avatarRecordId, "android");
  // For a PC avatar the PC signature's "finish" (the twelfth command) ends
  // the run on the service. The stand-in then relays nothing more, so that
  // command is answered here and the Android parts can still be relayed.
  inject(standIn_, {"api", "POST", "/upload/*", 11, 200, R"({"finished":true})"});

  const Outcome outcome = publish(kPcCode.code);

  ASSERT_EQ(outcome.failure, std::nullopt);
  std::vector<std::string> relayed;
  for (const standin::RecordedRequest& request : standIn_.requestLog().requests()) {
    if (matches(request, "api", "POST", "/upload/*")) relayed.push_back(request.body);
  }
  ASSERT_EQ(relayed.size(), 18u);
  EXPECT_EQ(relayed[11], R"({"method":"finish","remove":true,"upload_id":)" +
                             std::to_string(standIn_.state().uploadRuns.front().id) + "}");
  EXPECT_EQ(relayed[17], R"({"method":"finish"})");
  const standin::PublishedAvatar* avatar = onlyPublished();
  ASSERT_NE(avatar, nullptr);
  EXPECT_TRUE(
      holdsParts(standIn_, avatar->create.json["assetUrl"].get<std::string>(), kPcCode.avatarRecordId, "asset"));
  EXPECT_TRUE(avatar->updates.empty());
  ASSERT_EQ(standIn_.state().vrcFiles.size(), 3u);
  const std::string android = standIn_.vrcApiBase() + "/file/" + standIn_.state().vrcFiles[2].id + "/1/file";
  EXPECT_TRUE(holdsParts(standIn_, android, kPcCode.avatarRecordId, "android"));
}

TEST_F(PublishRunTest, AndroidAvatarPointsAtItsAndroidBundleEvenWithAPcOne) {
  copyParts(standIn_, kMultiCode.avatarRecordId, kAndroidCode.avatarRecordId, "asset");

  const Outcome outcome = publish(kAndroidCode.code);

  ASSERT_EQ(outcome.failure, std::nullopt);
  const standin::PublishedAvatar* avatar = onlyPublished();
  ASSERT_NE(avatar, nullptr);
  EXPECT_TRUE(
      holdsParts(standIn_, avatar->create.json["assetUrl"].get<std::string>(), kAndroidCode.avatarRecordId, "android"));
  EXPECT_EQ(avatar->create.json["platform"], "android");
  ASSERT_EQ(standIn_.state().vrcFiles.size(), 3u);
  const std::string pc = standIn_.vrcApiBase() + "/file/" + standIn_.state().vrcFiles[1].id + "/1/file";
  EXPECT_TRUE(holdsParts(standIn_, pc, kAndroidCode.avatarRecordId, "asset"));
}

// The relay's reply to "finish" is not looked at: text in place of JSON
// does not stop a run whose parts were copied.
TEST_F(PublishRunTest, RelayFinishAnsweredWithTextStillPublishes) {
  inject(standIn_, {"api", "POST", "/upload/*", 2, 200, "OK"});

  const Outcome outcome = publish(kPcCode.code);

  EXPECT_EQ(outcome.failure, std::nullopt);
  EXPECT_NE(onlyPublished(), nullptr);
}

struct RefreshCase {
  const char* name;
  FaultAt fault;
  bool listKept;
};

class PublishRunRefreshTest : public PublishRunTest, public ::testing::WithParamInterface<RefreshCase> {};

// The avatar is published whatever the list refresh gives.
TEST_P(PublishRunRefreshTest, PublishedWhateverTheRefreshGives) {
  std::shared_ptr<VrcCodeState> codes = vrcCodeStateProvider().acquire();
  codes->setCodes({redeemedCode(kPcCode.code)});
  inject(standIn_, GetParam().fault);

  const Outcome outcome = publish(kPcCode.code);

  EXPECT_EQ(outcome.failure, std::nullopt);
  EXPECT_NE(onlyPublished(), nullptr);
  EXPECT_EQ(codes->codes().size(), GetParam().listKept ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PublishRunRefreshTest,
    ::testing::Values(RefreshCase{"RefusedEmptiesTheList", {"api", "POST", "/codes", 0, 500}, false},
                      RefreshCase{"UnreadableKeepsTheList", {"api", "POST", "/codes", 0, 200, "[{\"id\":1}]"}, true},
                      RefreshCase{"DroppedKeepsTheList", {"api", "POST", "/codes", 0, 0, "", true}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::test
