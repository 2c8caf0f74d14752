/*
 * Pins down the exact HTTP requests that UploadAvatar's operations build and how each operation
 * treats the reply. A test sets the reply with answer(), drives one operation through runToEnd(),
 * then compares the recorded method, URL, headers and body with literal text, so the order of JSON
 * keys is part of what is checked. Parameterised suites hold one table per operation, and single
 * tests cover the odd cases. Further tables run across the operations for two shared rules: a
 * record without an id fails before anything is sent, and a status other than 200 is a refusal.
 */
#include "app/models/vrchat/upload_avatar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/models/vrchat/vrc_request_fixture.h"
#include "engine/json/json_error.h"
#include "engine/json/json_text.h"
#include "engine/net/transport_error.h"
#include "support/console_lines.h"

namespace vorn::test {
namespace {

using ::testing::HasSubstr;

// Passing std::nullopt gives a record that has not been created yet, which createFile fills in and
// the other file operations reject. The remaining values are fixed, and the expected createFile
// bodies repeat the name, so a change here must be made there too.
VrcFile thumbnailFile(std::optional<std::string> id = "file_thumb") {
  VrcFile file;
  file.fileId = std::move(id);
  file.name = "image-1200x900-Fox";
  file.mimeType = FileExtension::image;
  file.fileMd5 = "aW1hZ2U=";
  file.fileSize = 31337;
  file.signatureMd5 = "c2ln";
  file.signatureSize = 512;
  return file;
}

// The id has no default because tests with both a PC and an Android bundle tell them apart by it
// in the resulting asset URL. The sizes and digests reappear literally in the createFileVersion
// test.
VrcFile bundleFile(std::string id) {
  VrcFile file;
  file.fileId = std::move(id);
  file.name = "Avatar - Fox - Asset Bundle - 2022.3.22f1_1_standalone_Release";
  file.mimeType = FileExtension::avatar;
  file.fileMd5 = "YnVuZGxl";
  file.fileSize = 7340032;
  file.signatureMd5 = "YnNpZw==";
  file.signatureSize = 4096;
  return file;
}

constexpr PlatformType kPcPlatform = PlatformType::PC;
constexpr PlatformType kAndroidPlatform = PlatformType::Android;
constexpr PlatformType kBothPlatforms = PlatformType::Multiplatform;
// A number the readers refuse, as if it had come some other way.
constexpr PlatformType kUnknownPlatform = static_cast<PlatformType>(3);

// The name holds quotes and non-ASCII letters so that the createAvatar body shows both treatments:
// the quotes come out as \" while Ünø stays as it is. Pass {} as tags for an avatar without any.
VrcAvatar avatarOf(PlatformType platform, std::vector<std::string> tags = {"content_violence"}) {
  VrcAvatar avatar;
  avatar.id = "avtr_c0ffee";
  avatar.name = "Fox \"Ünø\"";
  avatar.unityVersion = "2022.3.22f1";
  avatar.platform = platform;
  avatar.tags = std::move(tags);
  return avatar;
}

// The path needs its own leading slash, since the two strings are simply joined. The avatar
// endpoints use this helper too, as they share the same base.
std::string fileUrl(const std::string& path) { return std::string(kVrcApiBase) + path; }

// Adds nothing to the fixture; it gives the tests that need no table a suite of their own, because
// gtest requires TEST_P suites to have a parameterised fixture.
class UploadAvatarTest : public VrcRequestTest {};

// createFile

struct CreateFileCase {
  // Becomes the suffix of the generated test name, here and in the other case tables, so it must
  // be unique within its table and hold only characters gtest accepts, with no spaces or dashes.
  const char* name;
  FileExtension kind;
  const char* body;
};

class CreateFileTest : public VrcRequestTest, public ::testing::WithParamInterface<CreateFileCase> {};

// createFile writes the id from the reply back into the caller's record, which is why the file is
// a named variable that starts without an id. The kind from the table replaces the image kind set
// by thumbnailFile.
TEST_P(CreateFileTest, PostsTheNameAndKindAndKeepsTheId) {
  VrcFile file = thumbnailFile(std::nullopt);
  file.mimeType = GetParam().kind;
  answer(200, R"({"id":"file_new-1","name":"ignored"})");
  EXPECT_TRUE(runToEnd(UploadAvatar::createFile(file)));
  EXPECT_EQ(file.fileId, "file_new-1");
  const engine::HttpRequest& request = onlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, fileUrl("/file"));
  EXPECT_EQ(request.headers, accountJsonHeaders());
  EXPECT_EQ(bodyOf(request), GetParam().body);
}

// The kind alone decides both the MIME type and the extension. The name is sent unchanged in both
// rows, so even the avatar row carries the image-like name beside ".vrca".
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateFileTest,
    ::testing::Values(CreateFileCase{"Image", FileExtension::image,
                                     R"({"name":"image-1200x900-Fox","mimeType":"image/png","extension":".png"})"},
                      CreateFileCase{
                          "Avatar", FileExtension::avatar,
                          R"({"name":"image-1200x900-Fox","mimeType":"application/x-avatar","extension":".vrca"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The four replies cover a missing id, a null id, an id of the wrong type and a reply that is not
// an object. Each has status 200, so the failure comes from reading the reply and surfaces as an
// exception, not as false.
TEST_F(UploadAvatarTest, CreateFileWithoutAnIdInTheReplyFails) {
  for (const char* body : {R"({})", R"({"id":null})", R"({"id":5})", R"([])"}) {
    VrcFile file = thumbnailFile(std::nullopt);
    answer(200, body);
    EXPECT_THROW(runToEnd(UploadAvatar::createFile(file)), engine::JsonError) << body;
    // A failed creation must leave the record without an id; otherwise the later operations, which
    // check for one, would go ahead with a file that was never confirmed.
    EXPECT_EQ(file.fileId, std::nullopt) << body;
  }
}

// createFileVersion

TEST_F(UploadAvatarTest, CreateFileVersionPostsSizesAndDigests) {
  // This text is not valid JSON, so the test also shows that success rests on the status and not
  // on the reply's content.
  answer(200, "not read");
  EXPECT_TRUE(runToEnd(UploadAvatar::createFileVersion(bundleFile("file_b"))));
  const engine::HttpRequest& request = onlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, fileUrl("/file/file_b"));
  EXPECT_EQ(request.headers, accountJsonHeaders());
  // The signature's fields come before the file's, and both sizes are JSON numbers, not strings.
  EXPECT_EQ(
      bodyOf(request),
      R"({"signatureMd5":"YnNpZw==","signatureSizeInBytes":4096,"fileMd5":"YnVuZGxl","fileSizeInBytes":7340032})");
}

// startUpload

struct StartCase {
  const char* name;
  UploadType type;
  // When empty, the URL carries no query at all instead of an empty partNumber.
  std::optional<int> partNumber;
  const char* path;
};

class StartUploadTest : public VrcRequestTest, public ::testing::WithParamInterface<StartCase> {};

// The storage URL in the reply has its own query, and it must come back character for character,
// with "&" and "=" untouched. The request has no body, so it is sent with the plain account
// headers and not the JSON ones.
TEST_P(StartUploadTest, PutsWithoutBodyOrContentType) {
  answer(200, R"({"url":"https://storage.test/put?sig=1&x=2"})");
  const std::optional<std::string> url =
      runToEnd(UploadAvatar::startUpload(bundleFile("F"), GetParam().type, GetParam().partNumber));
  EXPECT_EQ(url, "https://storage.test/put?sig=1&x=2");
  const engine::HttpRequest& request = onlyRequest();
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.url, fileUrl(GetParam().path));
  EXPECT_EQ(request.headers, accountHeaders());
  EXPECT_EQ(bodyOf(request), std::nullopt);
}

// Asset and image uploads share the "file" path segment, while rsync goes to "signature". The part
// number is appended as a plain decimal: part 12 of an asset ends in "/file/start?partNumber=12".
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUploadTest,
    ::testing::Values(StartCase{"AssetPartOne", UploadType::asset, 1, "/file/F/1/file/start?partNumber=1"},
                      StartCase{"AssetPartTwelve", UploadType::asset, 12, "/file/F/1/file/start?partNumber=12"},
                      StartCase{"Image", UploadType::image, std::nullopt, "/file/F/1/file/start"},
                      StartCase{"Signature", UploadType::rsync, std::nullopt, "/file/F/1/signature/start"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing or null url is not an error here, unlike a missing id in createFile: the result is
// empty. A caller therefore sees the same result as for a refused request and has to check it
// before uploading.
TEST_F(UploadAvatarTest, StartUploadWithoutAUrlGivesNothing) {
  for (const char* body : {R"({})", R"({"url":null})"}) {
    answer(200, body);
    EXPECT_EQ(runToEnd(UploadAvatar::startUpload(thumbnailFile(), UploadType::image)), std::nullopt) << body;
  }
}

// finishUpload

struct FinishCase {
  const char* name;
  UploadType type;
  // No list and an empty list are different inputs: the first sends no body, the second sends
  // {"etags":[]}.
  std::optional<std::vector<std::string>> etags;
  const char* path;
  std::optional<std::string> body;
};

class FinishUploadTest : public VrcRequestTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishUploadTest, PutsTheEtagsOrNoBodyAtAll) {
  answer(200);
  EXPECT_TRUE(runToEnd(UploadAvatar::finishUpload(bundleFile("F"), GetParam().type, GetParam().etags)));
  const engine::HttpRequest& request = onlyRequest();
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.url, fileUrl(GetParam().path));
  // The JSON headers are expected in every row, even those without a body, which differs from
  // startUpload.
  EXPECT_EQ(request.headers, accountJsonHeaders());
  EXPECT_EQ(bodyOf(request), GetParam().body);
}

// The OneEtag row keeps the quotation marks as part of the etag's value, so they must arrive
// escaped inside the JSON string and not be stripped. Etags keep their given order, and a
// signature upload may carry them as well as an asset.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinishUploadTest,
    ::testing::Values(
        FinishCase{"NoEtags", UploadType::image, std::nullopt, "/file/F/1/file/finish", std::nullopt},
        FinishCase{"NoEtagsSignature", UploadType::rsync, std::nullopt, "/file/F/1/signature/finish", std::nullopt},
        FinishCase{"OneEtag", UploadType::asset, std::vector<std::string>{"\"9b2cf535f27731c974343645a3985328\""},
                   "/file/F/1/file/finish", R"({"etags":["\"9b2cf535f27731c974343645a3985328\""]})"},
        FinishCase{"TwoEtags", UploadType::rsync, std::vector<std::string>{"a", "b"}, "/file/F/1/signature/finish",
                   R"({"etags":["a","b"]})"},
        FinishCase{"EmptyList", UploadType::asset, std::vector<std::string>{}, "/file/F/1/file/finish",
                   R"({"etags":[]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every VRChat file operation needs the record's id before it sends anything.

struct UncreatedCase {
  const char* name;
  // Wrapping each call in a function of one shape lets operations with different arguments and
  // result types share a table. The result is dropped because the exception is what counts.
  std::function<void(const VrcFile&)> run;
};

class UncreatedRecordTest : public VrcRequestTest, public ::testing::WithParamInterface<UncreatedCase> {};

// No reply is set up, since no request should go out. Checking sent() as well as the exception
// matters: an operation that threw only after sending would satisfy the first check but not the
// second.
TEST_P(UncreatedRecordTest, FailsBeforeSending) {
  const VrcFile file = thumbnailFile(std::nullopt);
  EXPECT_THROW(GetParam().run(file), std::logic_error);
  EXPECT_TRUE(sent().empty());
}

// createAvatar has two rows because either of its files can lack an id. In each row the other file
// has one, so the exception can only be due to the record under test.
INSTANTIATE_TEST_SUITE_P(
    Cases, UncreatedRecordTest,
    ::testing::Values(
        UncreatedCase{"CreateFileVersion", [](const VrcFile& f) { runToEnd(UploadAvatar::createFileVersion(f)); }},
        UncreatedCase{"StartUpload",
                      [](const VrcFile& f) { runToEnd(UploadAvatar::startUpload(f, UploadType::image)); }},
        UncreatedCase{"FinishUpload",
                      [](const VrcFile& f) { runToEnd(UploadAvatar::finishUpload(f, UploadType::rsync)); }},
        UncreatedCase{"CreateAvatarThumbnail",
                      [](const VrcFile& f) {
                        runToEnd(UploadAvatar::createAvatar(avatarOf(kPcPlatform), bundleFile("P"), f, std::nullopt));
                      }},
        UncreatedCase{"CreateAvatarBundle",
                      [](const VrcFile& f) {
                        runToEnd(UploadAvatar::createAvatar(avatarOf(kPcPlatform), f, thumbnailFile(), std::nullopt));
                      }},
        UncreatedCase{"UpdateAvatar",
                      [](const VrcFile& f) { runToEnd(UploadAvatar::updateAvatar(avatarOf(kBothPlatforms), f)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// obtainDetails

struct DetailsCase {
  const char* name;
  const char* code;
  // The code as it must appear in the URL, after percent-encoding.
  const char* segment;
};

class ObtainDetailsTest : public VrcRequestTest, public ::testing::WithParamInterface<DetailsCase> {};

// The parsed reply is written back to text and compared, which shows that nested objects and
// unrelated keys survive. The request goes to kApiBase with the buyer's headers, not to the VRChat
// base with the account's headers.
TEST_P(ObtainDetailsTest, PostsTheCodeAsOneSegmentAndGivesTheReplyWhole) {
  answer(200, R"({"upload":{"id":5},"other":[1,2]})");
  const std::optional<engine::Json> details = runToEnd(UploadAvatar::obtainDetails(GetParam().code));
  ASSERT_TRUE(details.has_value());
  EXPECT_EQ(engine::writeJson(*details), R"({"upload":{"id":5},"other":[1,2]})");
  const engine::HttpRequest& request = onlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, std::string(kApiBase) + "/code/upload/" + GetParam().segment + "/start");
  EXPECT_EQ(request.headers, buyerHeaders());
  EXPECT_EQ(bodyOf(request), std::nullopt);
}

// Characters with a meaning in URLs must be encoded or the code would change the address: "/"
// would add a segment, "?" would begin a query and "#" a fragment. The percent sign is encoded
// too, so "5%" becomes "5%25". Non-ASCII text is encoded byte by byte from UTF-8: the four
// Cyrillic letters take two bytes each and give eight %XX groups.
INSTANTIATE_TEST_SUITE_P(Cases, ObtainDetailsTest,
                         ::testing::Values(DetailsCase{"Plain", "ABC-123", "ABC-123"},
                                           DetailsCase{"Slash", "a/b", "a%2Fb"},
                                           DetailsCase{"Question", "a?b", "a%3Fb"}, DetailsCase{"Hash", "a#b", "a%23b"},
                                           DetailsCase{"Percent", "5%", "5%25"}, DetailsCase{"Space", "a b", "a%20b"},
                                           DetailsCase{"NonAscii", "ключ", "%D0%BA%D0%BB%D1%8E%D1%87"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Being signed out gives the same empty result as a refused request, without an exception. The
// empty request list is what tells the two apart.
TEST_F(UploadAvatarTest, ObtainDetailsSendsNothingWhileSignedOut) {
  VrcUser::instance().loggedIn = false;
  EXPECT_EQ(runToEnd(UploadAvatar::obtainDetails("ABC")), std::nullopt);
  EXPECT_TRUE(sent().empty());
}

// A 200 reply that cannot be parsed raises JsonError; it is not folded into the empty result used
// for refusals and for being signed out.
TEST_F(UploadAvatarTest, ObtainDetailsFailsOnAReplyThatIsNotJson) {
  answer(200, "<html>");
  EXPECT_THROW(runToEnd(UploadAvatar::obtainDetails("ABC")), engine::JsonError);
}

// upload: the relay commands

struct RelayCase {
  const char* name;
  // Together with type, decides whether a finish command also asks for removal; the start and
  // upload rows do not depend on it.
  PlatformType platform;
  S3UploadType command;
  VornUploadType type;
  const char* body;
};

class RelayCommandTest : public VrcRequestTest, public ::testing::WithParamInterface<RelayCase> {};

// Every row passes the same upload id and storage URL, so the expected bodies show which command
// uses which. Start sends neither, upload sends the URL and the type's name, and finish sends the
// id only when it also asks for removal. The avatar's id goes into the address, not the body.
TEST_P(RelayCommandTest, PostsTheCommandToTheAvatarsAddress) {
  answer(200, R"({"ready":true})");
  const std::optional<engine::Json> result = runToEnd(UploadAvatar::upload(
      981, "https://storage.test/put?a=1", avatarOf(GetParam().platform), GetParam().command, GetParam().type));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(engine::writeJson(*result), R"({"ready":true})");
  const engine::HttpRequest& request = onlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, std::string(kApiBase) + "/upload/avtr_c0ffee");
  EXPECT_EQ(request.headers, buyerHeaders());
  EXPECT_EQ(bodyOf(request), GetParam().body);
}

constexpr const char* kFinish = R"({"method":"finish"})";
// The number must equal the upload id passed in RelayCommandTest; change both together.
constexpr const char* kFinishRemoving = R"({"method":"finish","remove":true,"upload_id":981})";

// Removal is requested on finishing one particular type per platform: avatarSignature for PC,
// androidSignature for Android and for both platforms. With kBothPlatforms, finishing
// avatarSignature therefore gives the plain body, and finishing androidSignature adds
// "remove":true and "upload_id":981. An unknown platform never asks for removal in either
// signature row. Note that avatarSignature is written as "asset-signature" on the wire, not
// "avatar-signature".
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayCommandTest,
    ::testing::Values(
        RelayCase{"Start", kPcPlatform, S3UploadType::start, VornUploadType::image, R"({"method":"start"})"},
        RelayCase{"StartOfTheEndingPart", kPcPlatform, S3UploadType::start, VornUploadType::avatarSignature,
                  R"({"method":"start"})"},
        RelayCase{"UploadImage", kPcPlatform, S3UploadType::upload, VornUploadType::image,
                  R"({"method":"upload","url":"https://storage.test/put?a=1","type":"image"})"},
        RelayCase{"UploadImageSignature", kPcPlatform, S3UploadType::upload, VornUploadType::imageSignature,
                  R"({"method":"upload","url":"https://storage.test/put?a=1","type":"image-signature"})"},
        RelayCase{"UploadAvatar", kPcPlatform, S3UploadType::upload, VornUploadType::avatar,
                  R"({"method":"upload","url":"https://storage.test/put?a=1","type":"avatar"})"},
        RelayCase{"UploadAvatarSignature", kPcPlatform, S3UploadType::upload, VornUploadType::avatarSignature,
                  R"({"method":"upload","url":"https://storage.test/put?a=1","type":"asset-signature"})"},
        RelayCase{"UploadAndroid", kAndroidPlatform, S3UploadType::upload, VornUploadType::android,
                  R"({"method":"upload","url":"https://storage.test/put?a=1","type":"android"})"},
        RelayCase{"UploadAndroidSignature", kBothPlatforms, S3UploadType::upload, VornUploadType::androidSignature,
                  R"({"method":"upload","url":"https://storage.test/put?a=1","type":"android-signature"})"},
        RelayCase{"PcFinishImage", kPcPlatform, S3UploadType::finish, VornUploadType::image, kFinish},
        RelayCase{"PcFinishAvatar", kPcPlatform, S3UploadType::finish, VornUploadType::avatar, kFinish},
        RelayCase{"PcFinishAvatarSignature", kPcPlatform, S3UploadType::finish, VornUploadType::avatarSignature,
                  kFinishRemoving},
        RelayCase{"PcFinishAndroidSignature", kPcPlatform, S3UploadType::finish, VornUploadType::androidSignature,
                  kFinish},
        RelayCase{"AndroidFinishAvatarSignature", kAndroidPlatform, S3UploadType::finish,
                  VornUploadType::avatarSignature, kFinish},
        RelayCase{"AndroidFinishAndroid", kAndroidPlatform, S3UploadType::finish, VornUploadType::android, kFinish},
        RelayCase{"AndroidFinishAndroidSignature", kAndroidPlatform, S3UploadType::finish,
                  VornUploadType::androidSignature, kFinishRemoving},
        RelayCase{"BothFinishAvatarSignature", kBothPlatforms, S3UploadType::finish, VornUploadType::avatarSignature,
                  kFinish},
        RelayCase{"BothFinishAndroidSignature", kBothPlatforms, S3UploadType::finish, VornUploadType::androidSignature,
                  kFinishRemoving},
        RelayCase{"UnknownPlatformFinishAvatarSignature", kUnknownPlatform, S3UploadType::finish,
                  VornUploadType::avatarSignature, kFinish},
        RelayCase{"UnknownPlatformFinishAndroidSignature", kUnknownPlatform, S3UploadType::finish,
                  VornUploadType::androidSignature, kFinish}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike obtainDetails, the relay command does not depend on the login flag, so it must still send
// its request and return a result.
TEST_F(UploadAvatarTest, RelayIsSentWhileSignedOut) {
  VrcUser::instance().loggedIn = false;
  answer(200);
  EXPECT_TRUE(
      runToEnd(UploadAvatar::upload(1, "u", avatarOf(kPcPlatform), S3UploadType::start, VornUploadType::image)));
  EXPECT_EQ(sent().size(), 1u);
}

// createAvatar and updateAvatar

struct CreateAvatarCase {
  const char* name;
  PlatformType platform;
  // This flag and the next choose which bundles are passed in, separately from the platform, so a
  // row can supply a bundle that must be ignored.
  bool withPc;
  bool withAndroid;
  bool androidHeader;
  const char* assetPath;
  const char* platformName;
};

class CreateAvatarTest : public VrcRequestTest, public ::testing::WithParamInterface<CreateAvatarCase> {};

// The two bundles get different ids, so the asset URL in the body reveals which one was picked.
// The thumbnail's id shows up in imageUrl in the same "/file/<id>/1/file" form.
TEST_P(CreateAvatarTest, PostsThePrivateRecord) {
  answer(200, "not read");
  const std::optional<VrcFile> pc = GetParam().withPc ? std::optional<VrcFile>(bundleFile("file_pc")) : std::nullopt;
  const std::optional<VrcFile> android =
      GetParam().withAndroid ? std::optional<VrcFile>(bundleFile("file_android")) : std::nullopt;
  EXPECT_TRUE(runToEnd(UploadAvatar::createAvatar(avatarOf(GetParam().platform), pc, thumbnailFile(), android)));

  const engine::HttpRequest& request = onlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, fileUrl("/avatars"));
  engine::HttpHeaders headers = accountJsonHeaders();
  // The extra header is expected after the account headers, as the last entry of the list.
  if (GetParam().androidHeader) headers.emplace_back("platform", "android");
  EXPECT_EQ(request.headers, headers);
  // The body is compared whole, so a new, dropped or reordered field fails every row. A new avatar
  // is private and starts at assetVersion 1, whereas updateAvatar sends 2.
  EXPECT_EQ(bodyOf(request), std::string(R"({"id":"avtr_c0ffee","name":"Fox \"Ünø\"",)") +
                                 R"("description":"Uploaded with Vorn Uploader",)" + R"("imageUrl":")" + kVrcApiBase +
                                 R"(/file/file_thumb/1/file",)" + R"("releaseStatus":"private","assetVersion":1,)" +
                                 R"("authorName":"Buyer Ünø","authorId":"usr_buyer-1",)" +
                                 R"("unityVersion":"2022.3.22f1","tags":["content_violence"],)" + R"("assetUrl":")" +
                                 kVrcApiBase + GetParam().assetPath + R"(",)" + R"("platform":")" +
                                 GetParam().platformName + R"("})");
}

// The avatar's platform picks the bundle, not which bundles happen to be present: PcWithAndroidToo
// still uses file_pc, and AndroidWithPcToo still uses file_android. An avatar for both platforms
// is created as a PC one, with "standalonewindows" and no platform header.
INSTANTIATE_TEST_SUITE_P(Cases, CreateAvatarTest,
                         ::testing::Values(CreateAvatarCase{"Pc", kPcPlatform, true, false, false,
                                                            "/file/file_pc/1/file", "standalonewindows"},
                                           CreateAvatarCase{"PcWithAndroidToo", kPcPlatform, true, true, false,
                                                            "/file/file_pc/1/file", "standalonewindows"},
                                           CreateAvatarCase{"Android", kAndroidPlatform, false, true, true,
                                                            "/file/file_android/1/file", "android"},
                                           CreateAvatarCase{"AndroidWithPcToo", kAndroidPlatform, true, true, true,
                                                            "/file/file_android/1/file", "android"},
                                           CreateAvatarCase{"Both", kBothPlatforms, true, true, false,
                                                            "/file/file_pc/1/file", "standalonewindows"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An avatar without tags must still send "tags":[], and the field must not be left out or become
// null. The comma in the expected text also ties the array to its place before the next field.
TEST_F(UploadAvatarTest, CreateAvatarSendsTagsAsAnArrayEvenWhenEmpty) {
  answer(200);
  EXPECT_TRUE(
      runToEnd(UploadAvatar::createAvatar(avatarOf(kPcPlatform, {}), bundleFile("P"), thumbnailFile(), std::nullopt)));
  EXPECT_THAT(bodyOf(onlyRequest()).value_or(""), HasSubstr(R"("tags":[],)"));
}

// The PC bundle passed here must not serve as a fallback for the missing Android one. The try
// block is used instead of EXPECT_THROW so that the message can be checked along with the type.
TEST_F(UploadAvatarTest, AndroidCreateWithoutAnAndroidBundleFailsBeforeSending) {
  try {
    runToEnd(UploadAvatar::createAvatar(avatarOf(kAndroidPlatform), bundleFile("P"), thumbnailFile(), std::nullopt));
    // Reached when nothing was thrown; FAIL returns from the test, so the check below it is
    // skipped.
    FAIL() << "created";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "attempted android upload without android asset");
  }
  EXPECT_TRUE(sent().empty());
}

struct UpdateAvatarCase {
  const char* name;
  PlatformType platform;
  bool androidHeader;
  const char* platformName;
};

class UpdateAvatarTest : public VrcRequestTest, public ::testing::WithParamInterface<UpdateAvatarCase> {};

// The update sends only the asset URL, platform, Unity version and asset version, so name, tags
// and image are not part of it. The avatar is addressed by its id in the URL.
TEST_P(UpdateAvatarTest, PutsTheAndroidBundle) {
  answer(200);
  EXPECT_TRUE(runToEnd(UploadAvatar::updateAvatar(avatarOf(GetParam().platform), bundleFile("file_android"))));
  const engine::HttpRequest& request = onlyRequest();
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.url, fileUrl("/avatars/avtr_c0ffee"));
  engine::HttpHeaders headers = accountJsonHeaders();
  if (GetParam().androidHeader) headers.emplace_back("platform", "android");
  EXPECT_EQ(request.headers, headers);
  EXPECT_EQ(bodyOf(request), std::string(R"({"assetUrl":")") + kVrcApiBase + R"(/file/file_android/1/file",)" +
                                 R"("platform":")" + GetParam().platformName +
                                 R"(","unityVersion":"2022.3.22f1","assetVersion":2})");
}

// An avatar for both platforms counts as Android here, with the header and the "android" name,
// although createAvatar treats the same platform as PC. The two operations thus need separate
// platform choices; sharing one mapping would break one of the tables.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateAvatarTest,
                         ::testing::Values(UpdateAvatarCase{"Both", kBothPlatforms, true, "android"},
                                           UpdateAvatarCase{"Android", kAndroidPlatform, true, "android"},
                                           UpdateAvatarCase{"Pc", kPcPlatform, false, "standalonewindows"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Refusals: any status but 200 prints the reply's body and gives false or
// nothing.

struct RefusalCase {
  const char* name;
  std::function<bool()> refused;  // runs the operation; true when it gave false or nothing
};

class RefusalTest : public VrcRequestTest, public ::testing::WithParamInterface<RefusalCase> {};

// 201 is in the list because even another success status counts as a refusal. For 404 the expected
// output is {"error":{"message":"nope","status_code":404}} followed by one newline, with nothing
// added around it.
TEST_P(RefusalTest, PrintsTheBodyAndRefuses) {
  for (int status : {201, 400, 401, 404, 500}) {
    // Without this, requests from earlier statuses would still be counted and the check for
    // exactly one request would fail on the second pass.
    sent_.clear();
    answer(status, R"({"error":{"message":"nope","status_code":)" + std::to_string(status) + "}}");
    // Created anew for each status and before the operation runs, so that the output compared
    // below holds this reply's body alone.
    test::ConsoleLines console;
    EXPECT_TRUE(GetParam().refused()) << status;
    EXPECT_EQ(console.output(), R"({"error":{"message":"nope","status_code":)" + std::to_string(status) + "}}\n")
        << status;
    EXPECT_EQ(sent().size(), 1u);
  }
}

// The "!" in each row works for both kinds of result, false and an empty optional. The records all
// have ids except in the CreateFile row, since a missing id would throw before the reply was ever
// seen.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        RefusalCase{"CreateFile",
                    [] {
                      VrcFile file = thumbnailFile(std::nullopt);
                      // The second condition checks that a refused creation leaves the record
                      // without an id, as a malformed reply does.
                      return !runToEnd(UploadAvatar::createFile(file)) && !file.fileId;
                    }},
        RefusalCase{"CreateFileVersion", [] { return !runToEnd(UploadAvatar::createFileVersion(thumbnailFile())); }},
        RefusalCase{"StartUpload",
                    [] { return !runToEnd(UploadAvatar::startUpload(thumbnailFile(), UploadType::image)); }},
        RefusalCase{"FinishUpload",
                    [] { return !runToEnd(UploadAvatar::finishUpload(thumbnailFile(), UploadType::image)); }},
        RefusalCase{"ObtainDetails", [] { return !runToEnd(UploadAvatar::obtainDetails("C")); }},
        RefusalCase{"Upload",
                    [] {
                      return !runToEnd(UploadAvatar::upload(1, "u", avatarOf(kPcPlatform), S3UploadType::start,
                                                            VornUploadType::image));
                    }},
        RefusalCase{"CreateAvatar",
                    [] {
                      return !runToEnd(UploadAvatar::createAvatar(avatarOf(kPcPlatform), bundleFile("P"),
                                                                  thumbnailFile(), std::nullopt));
                    }},
        RefusalCase{"UpdateAvatar",
                    [] { return !runToEnd(UploadAvatar::updateAvatar(avatarOf(kBothPlatforms), bundleFile("A"))); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A failure to reach the server is not a refusal: the exception must pass through the operation
// unchanged instead of turning into false or an empty result. One operation of each result kind is
// tried.
TEST_F(UploadAvatarTest, TransportFailuresReachTheCaller) {
  // Throws in place of giving a response, so the operations have no status or body to judge.
  engine::HttpClient::shared().setInterceptor(
      [](const engine::HttpRequest&) -> std::optional<engine::HttpResponse> { throw engine::TransportError("down"); });
  EXPECT_THROW(runToEnd(UploadAvatar::createFileVersion(thumbnailFile())), engine::TransportError);
  EXPECT_THROW(runToEnd(UploadAvatar::obtainDetails("C")), engine::TransportError);
}

}  // namespace
}  // namespace vorn::test
