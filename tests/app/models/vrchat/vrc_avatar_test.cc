#include "app/models/vrchat/vrc_avatar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/json_error.h"
#include "engine/json/json_text.h"

namespace vorn::test {
namespace {

using ::testing::HasSubstr;

constexpr const char* kRest = R"("sdk":"3.5.0","unity":"2022.3.22f1","id":"avtr_1","platform":2,"name":"Fox")";

VrcAvatar read(const std::string& json) {
  const engine::Json document = engine::parseJson(json);
  return VrcAvatar::fromJson(engine::JsonReader(document));
}

TEST(VrcAvatarTest, ReadsEveryField) {
  const VrcAvatar avatar = read(std::string(R"({"tags":["content_sex","author_tag_fox"],)") + kRest + "}");
  EXPECT_EQ(avatar.id, "avtr_1");
  EXPECT_EQ(avatar.name, "Fox");
  EXPECT_EQ(avatar.unityVersion, "2022.3.22f1");
  EXPECT_EQ(avatar.platform, PlatformType::Multiplatform);
  EXPECT_EQ(avatar.tags, (std::vector<std::string>{"content_sex", "author_tag_fox"}));
  EXPECT_EQ(avatar.description, "Uploaded with Vorn Uploader");
}

TEST(VrcAvatarTest, TheDescriptionIsNeverRead) {
  const VrcAvatar avatar = read(std::string(R"({"description":"theirs",)") + kRest + "}");
  EXPECT_EQ(avatar.description, "Uploaded with Vorn Uploader");
}

struct TagsCase {
  const char* name;
  const char* tags;  // a member to put first, or ""
  std::vector<std::string> expected;
};

class VrcAvatarTagsTest : public ::testing::TestWithParam<TagsCase> {};

TEST_P(VrcAvatarTagsTest, Reads) {
  EXPECT_EQ(read(std::string("{") + GetParam().tags + kRest + "}").tags, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, VrcAvatarTagsTest,
                         ::testing::Values(TagsCase{"Absent", "", {}}, TagsCase{"Null", R"("tags":null,)", {}},
                                           TagsCase{"Empty", R"("tags":[],)", {}},
                                           TagsCase{"One", R"("tags":["content_gore"],)", {"content_gore"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadAvatarCase {
  const char* name;
  const char* json;
  const char* failingKey;
};

class VrcAvatarBadReadTest : public ::testing::TestWithParam<BadAvatarCase> {};

TEST_P(VrcAvatarBadReadTest, FailsNamingTheKey) {
  try {
    read(GetParam().json);
    FAIL() << "read without error";
  } catch (const engine::JsonError& error) {
    EXPECT_THAT(error.what(), HasSubstr(std::string("\"") + GetParam().failingKey + "\""));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VrcAvatarBadReadTest,
    ::testing::Values(
        BadAvatarCase{"SdkMissing", R"({"unity":"u","id":"a","platform":0,"name":"n"})", "sdk"},
        BadAvatarCase{"SdkNumber", R"({"sdk":3,"unity":"u","id":"a","platform":0,"name":"n"})", "sdk"},
        BadAvatarCase{"UnityMissing", R"({"sdk":"s","id":"a","platform":0,"name":"n"})", "unity"},
        BadAvatarCase{"IdNumber", R"({"sdk":"s","unity":"u","id":5,"platform":0,"name":"n"})", "id"},
        BadAvatarCase{"PlatformText", R"({"sdk":"s","unity":"u","id":"a","platform":"0","name":"n"})", "platform"},
        BadAvatarCase{"PlatformAboveTwo", R"({"sdk":"s","unity":"u","id":"a","platform":3,"name":"n"})", "platform"},
        BadAvatarCase{"PlatformNegative", R"({"sdk":"s","unity":"u","id":"a","platform":-1,"name":"n"})", "platform"},
        BadAvatarCase{"NameNull", R"({"sdk":"s","unity":"u","id":"a","platform":0,"name":null})", "name"},
        BadAvatarCase{"TagNotText", R"({"tags":["a",1],"sdk":"s","unity":"u","id":"a","platform":0,"name":"n"})",
                      "tags[1]"},
        // Tags come first, so a bad tag is reported before a missing "sdk".
        BadAvatarCase{"TagsBeforeSdk", R"({"tags":[null]})", "tags[0]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::test
