// Codes, VRChat file ids, avatar ids and two-factor kinds travel as path
// segments. "." and ".." would be resolved by servers and proxies into
// another address ("/redeem/.." is "/"), and an empty one names the folder
// itself ("/redeem/"), so such texts are refused before anything is sent,
// with the outcome the step already has for a refusal, and every other one
// is encoded as one segment.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/models/api/code.h"
#include "app/models/vrchat/upload_avatar.h"
#include "app/models/vrchat/vrc_code.h"
#include "app/models/vrchat/vrc_file.h"
#include "app/models/vrchat/vrc_request_fixture.h"
#include "app/models/vrchat/vrc_user.h"
#include "engine/json/json_error.h"
#include "support/console_lines.h"

namespace vorn::test {
namespace {

class DotSegmentTest : public VrcRequestTest {};

TEST_F(DotSegmentTest, DotCodesAreRefusedUnsentAsAnUnknownCodeIs) {
  struct Operation {
    const char* name;
    // The outcome as a word, for comparing with an unknown code's.
    std::function<std::string(const std::string&)> run;
  };
  const Operation operations[] = {
      {"redeem", [](const std::string& code) { return runToEnd(VrcCode::redeem(code)) ? "redeemed" : "refused"; }},
      {"lookup", [](const std::string& code) { return runToEnd(Code::lookupCode(code)) ? "found" : "not found"; }},
      {"publish details",
       [](const std::string& code) { return runToEnd(UploadAvatar::obtainDetails(code)) ? "details" : "none"; }},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    sent_.clear();
    answer(404, R"({"error":"no such code"})");
    test::ConsoleLines console;
    const std::string unknown = operation.run("NO-SUCH-CODE");
    ASSERT_EQ(sent().size(), 1u);

    for (const char* code : {"", ".", ".."}) {
      SCOPED_TRACE(code);
      sent_.clear();
      EXPECT_EQ(operation.run(code), unknown);
      EXPECT_TRUE(sent().empty());
    }
  }
}

TEST_F(DotSegmentTest, CodesThatOnlyContainDotsAreSentEncodedAsUsual) {
  struct Case {
    const char* code;
    const char* path;
  };
  const Case cases[] = {
      {"...", "/redeem/..."}, {"./", "/redeem/.%2F"}, {"../x", "/redeem/..%2Fx"}, {".a", "/redeem/.a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    sent_.clear();
    answer(200);
    EXPECT_TRUE(runToEnd(VrcCode::redeem(c.code)));
    EXPECT_EQ(onlyRequest().url, std::string(kApiBase) + c.path);
  }
}

VrcFile fileWithId(std::optional<std::string> id) {
  VrcFile file;
  file.name = "Avatar - Test - Asset Bundle";
  file.mimeType = FileExtension::avatar;
  file.fileId = std::move(id);
  return file;
}

TEST_F(DotSegmentTest, FileIdsAreEncodedAsOnePathSegment) {
  struct Case {
    const char* id;
    const char* segment;
  };
  const Case cases[] = {
      {"file_0c1d2e3f-aaaa-bbbb", "file_0c1d2e3f-aaaa-bbbb"},
      {"file_a/../../auth", "file_a%2F..%2F..%2Fauth"},
      {"file?x=1#y", "file%3Fx%3D1%23y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    sent_.clear();
    const VrcFile file = fileWithId(c.id);
    answer(200);
    EXPECT_TRUE(runToEnd(UploadAvatar::createFileVersion(file)));
    EXPECT_EQ(onlyRequest().url, std::string(kVrcApiBase) + "/file/" + c.segment);
    EXPECT_EQ(file.contentUrl(), std::string(kVrcApiBase) + "/file/" + c.segment + "/1/file");
  }
}

TEST_F(DotSegmentTest, ADotFileIdInVrchatsReplyIsUnreadable) {
  for (const char* id : {"", ".", ".."}) {
    SCOPED_TRACE(id);
    VrcFile file = fileWithId(std::nullopt);
    answer(200, std::string(R"({"id":")") + id + R"("})");
    EXPECT_THROW(runToEnd(UploadAvatar::createFile(file)), engine::JsonError);
    EXPECT_FALSE(file.fileId.has_value());
  }
}

TEST_F(DotSegmentTest, AvatarIdsFromTheDetailsThatNameAnotherAddressAreRefusedUnsent) {
  // The relay's commands carry the buyer session, the Android update the
  // VRChat cookie: neither may reach another address.
  VrcAvatar avatar;
  avatar.name = "Test";
  avatar.platform = PlatformType::Multiplatform;
  const VrcFile bundle = fileWithId("file_0c1d2e3f-aaaa-bbbb");
  for (const char* id : {"", ".", ".."}) {
    SCOPED_TRACE(id);
    avatar.id = id;
    sent_.clear();
    answer(200, R"({"ready":true})");
    answer(200);
    EXPECT_EQ(runToEnd(UploadAvatar::upload(1, "https://upload.example/part", avatar, S3UploadType::start,
                                            VornUploadType::image)),
              std::nullopt);
    EXPECT_FALSE(runToEnd(UploadAvatar::updateAvatar(avatar, bundle)));
    EXPECT_TRUE(sent().empty());
    replies_.clear();
  }
  // An ordinary id is sent as one segment.
  avatar.id = "avtr_1/../x";
  sent_.clear();
  answer(200);
  EXPECT_TRUE(runToEnd(UploadAvatar::updateAvatar(avatar, bundle)));
  EXPECT_EQ(onlyRequest().url, std::string(kVrcApiBase) + "/avatars/avtr_1%2F..%2Fx");
}

TEST_F(DotSegmentTest, ATwoFactorKindThatNamesAnotherAddressIsAWrongCode) {
  for (const char* kind : {"", ".", ".."}) {
    SCOPED_TRACE(kind);
    sent_.clear();
    answer(200, R"({"verified":true})");
    EXPECT_FALSE(runToEnd(VrcUser::instance().verify(kind, "123456")));
    EXPECT_TRUE(sent().empty());
    replies_.clear();
  }
  sent_.clear();
  answer(200, R"({"verified":true})");
  EXPECT_TRUE(runToEnd(VrcUser::instance().verify("emailOtp", "123456")));
  EXPECT_EQ(onlyRequest().url, std::string(kVrcApiBase) + "/auth/twofactorauth/emailotp/verify");
}

}  // namespace
}  // namespace vorn::test
