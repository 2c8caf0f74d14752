#include "app/models/vrchat/vrc_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/models/vrchat/vrc_request_fixture.h"
#include "engine/json/json_error.h"
#include "engine/json/json_text.h"

namespace vorn::test {
namespace {

using ::testing::HasSubstr;

TEST(VrcFileTest, ReadsBothPartsAndKeepsTheKind) {
  const engine::Json details = engine::parseJson(
      R"({"asset":{"size":1048576,"md5":"bXlmaWxl"},"asset_signature":{"size":2048,"md5":"c2lnbg=="}})");
  const engine::JsonReader reader(details);
  const VrcFile file =
      VrcFile::fromJson(reader.object("asset"), reader.object("asset_signature"), FileExtension::avatar);
  EXPECT_EQ(file.mimeType, FileExtension::avatar);
  EXPECT_EQ(file.fileSize, 1048576);
  EXPECT_EQ(file.fileMd5, "bXlmaWxl");
  EXPECT_EQ(file.signatureSize, 2048);
  EXPECT_EQ(file.signatureMd5, "c2lnbg==");
  EXPECT_EQ(file.fileId, std::nullopt);
  EXPECT_EQ(file.name, "");
}

struct BadFileCase {
  const char* name;
  const char* file;
  const char* signature;
  const char* failingKey;
};

class VrcFileBadReadTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(VrcFileBadReadTest, FailsNamingTheKey) {
  const engine::Json details = engine::parseJson(std::string(R"({"image":)") + GetParam().file +
                                                 R"(,"image_signature":)" + GetParam().signature + "}");
  const engine::JsonReader reader(details);
  try {
    VrcFile::fromJson(reader.object("image"), reader.object("image_signature"), FileExtension::image);
    FAIL() << "read without error";
  } catch (const engine::JsonError& error) {
    EXPECT_THAT(error.what(), HasSubstr(std::string("\"") + GetParam().failingKey + "\""));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VrcFileBadReadTest,
    ::testing::Values(
        BadFileCase{"FileSizeMissing", R"({"md5":"a"})", R"({"size":1,"md5":"b"})", "image.size"},
        BadFileCase{"FileMd5Number", R"({"size":1,"md5":5})", R"({"size":1,"md5":"b"})", "image.md5"},
        BadFileCase{"FileSizeFraction", R"({"size":1.5,"md5":"a"})", R"({"size":1,"md5":"b"})", "image.size"},
        BadFileCase{"SignatureSizeText", R"({"size":1,"md5":"a"})", R"({"size":"1","md5":"b"})",
                    "image_signature.size"},
        BadFileCase{"SignatureMd5Null", R"({"size":1,"md5":"a"})", R"({"size":1,"md5":null})", "image_signature.md5"}),
    [](const auto& info) { return std::string(info.param.name); });

struct KindCase {
  FileExtension extension;
  const char* mimeType;
  const char* suffix;
};

TEST(VrcFileTest, KindsGiveTheirMimeTypeAndExtension) {
  for (const KindCase& kind : {KindCase{FileExtension::image, "image/png", ".png"},
                               KindCase{FileExtension::avatar, "application/x-avatar", ".vrca"}}) {
    EXPECT_EQ(mimeTypeOf(kind.extension), kind.mimeType);
    EXPECT_EQ(extensionOf(kind.extension), kind.suffix);
  }
}

TEST(VrcFileTest, PartWords) {
  EXPECT_EQ(partWordOf(UploadType::image), "file");
  EXPECT_EQ(partWordOf(UploadType::asset), "file");
  EXPECT_EQ(partWordOf(UploadType::rsync), "signature");
}

class VrcFileAddressTest : public VrcRequestTest {};

TEST_F(VrcFileAddressTest, ContentUrlNamesVersionOnesFilePart) {
  VrcFile file;
  file.fileId = "file_abc";
  EXPECT_EQ(file.contentUrl(), std::string(kVrcApiBase) + "/file/file_abc/1/file");
}

TEST_F(VrcFileAddressTest, AnUncreatedRecordHasNoAddress) {
  VrcFile file;
  EXPECT_THROW(file.contentUrl(), std::logic_error);
  EXPECT_THROW(file.requireFileId(), std::logic_error);
}

}  // namespace
}  // namespace vorn::test
