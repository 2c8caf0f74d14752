// A whole publish run driven over HTTP the way the app drives it: upload
// details, file records and versions, part starts, the relay's
// start/upload/finish, part finishes with the relayed etags, the avatar
// record and, for multiplatform avatars, the Android update. At the end the
// stored files must be byte for byte the creator's parts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stand_in_fixture.h"

namespace vorn::standin::test {
namespace {

using nlohmann::json;

struct PublishCase {
  const char* code;
  int64_t avatarRecord;
  int platform;
  bool pc;
  bool android;
};

// A file of the run: which parts it is made of on the service.
struct RunFile {
  std::string fileId;
  const char* fileType;       // relay "type" of the file part
  const char* signatureType;  // relay "type" of the signature part
};

// Holds the signed-in buyer and the request helpers for the parameterised run and, through
// PublishChecks, for plain TEST_F tests. Those have no parameter, so SetUp and the helpers must
// not call GetParam.
class PublishProtocol : public StandInTest, public ::testing::WithParamInterface<PublishCase> {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    buyer = signInBuyer("buyer-email", "buyer-pass-1", "123456");
  }

  std::map<std::string, std::string> jsonVrcHeaders() const {
    auto headers = vrcHeaders(buyer);
    headers["Content-Type"] = "application/json";
    return headers;
  }

  // Sends a request to the vrc service as the buyer. An empty body also drops the Content-Type, so
  // the request carries no body at all. Entries in extra replace a buyer header of the same name.
  HttpReply vrcJson(const std::string& method, const std::string& path, const std::string& body,
                    std::map<std::string, std::string> extra = {}) {
    auto headers = vrcHeaders(buyer);
    for (auto& [k, v] : extra) headers[k] = v;
    return client.send({method, vrc(path), headers, body, body.empty() ? "" : "application/json"});
  }

  // Sends one command to the relay with the fixture buyer's session. A test that needs another
  // buyer has to build the request itself.
  HttpReply relay(const std::string& avatarId, const json& command) {
    return client.send(
        {"POST", api("/upload/" + avatarId), {{"x-api-session", buyer.session}}, command.dump(), "application/json"});
  }

  // Creates a file record, then declares a version with the digests and sizes taken from the
  // upload details. The record starts with one version of its own, so the declared one gets number
  // 1, the number sendPart puts in its paths. Nothing is uploaded yet; the declaration is what a
  // later finish is measured against.
  std::string createFile(const std::string& name, bool image, const json& file, const json& signature) {
    HttpReply created = vrcJson("POST", "/file",
                                json({{"name", name},
                                      {"mimeType", image ? "image/png" : "application/x-avatar"},
                                      {"extension", image ? ".png" : ".vrca"}})
                                    .dump());
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns a string.
    EXPECT_EQ(created.status, 200) << created.body;
    const std::string id = parse(created)["id"].get<std::string>();
    HttpReply version = vrcJson("POST", "/file/" + id,
                                json({{"signatureMd5", signature["md5"]},
                                      {"signatureSizeInBytes", signature["size"]},
                                      {"fileMd5", file["md5"]},
                                      {"fileSizeInBytes", file["size"]}})
                                    .dump());
    EXPECT_EQ(version.status, 200) << version.body;
    return id;
  }

  // start → relay → finish for one part; finishWithEtags as the app does for
  // bundles, remove carries the closing "remove" and "upload_id".
  void sendPart(const std::string& avatarId, const std::string& fileId, const char* word, bool multipart,
                const char* type, bool finishWithEtags, std::optional<int64_t> remove) {
    SCOPED_TRACE(type);
    const std::string base = "/file/" + fileId + "/1/" + word;
    // The partNumber query is for the bundle itself. The service answers 400 when it is given for
    // an image or a signature, so callers pass multipart as true just for the "file" word of a
    // bundle.
    HttpReply started = vrcJson("PUT", base + "/start" + (multipart ? "?partNumber=1" : ""), "");
    // A failed ASSERT leaves this helper but not the test that called it, so one broken part can
    // be followed by further failures from later steps.
    ASSERT_EQ(started.status, 200) << started.body;
    const std::string url = parse(started)["url"].get<std::string>();

    HttpReply ready = relay(avatarId, {{"method", "start"}});
    ASSERT_EQ(ready.status, 200) << ready.body;
    EXPECT_EQ(parse(ready)["ready"], true);
    // The test never sends the part's bytes. It gives the relay the address from the start reply
    // and the name of the part, and the relay answers with the etag of what it stored.
    HttpReply uploaded = relay(avatarId, {{"method", "upload"}, {"url", url}, {"type", type}});
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    const json uploadReply = parse(uploaded);
    EXPECT_EQ(uploadReply["uploaded"], true);
    const std::string etag = uploadReply["upload"]["etag"].get<std::string>();
    EXPECT_FALSE(etag.empty());
    json finish = {{"method", "finish"}};
    // Only the closing part of a run carries these two fields. upload_id must be the id from the
    // upload details, as the relay answers 400 to a wrong one.
    if (remove) {
      finish["remove"] = true;
      finish["upload_id"] = *remove;
    }
    HttpReply finished = relay(avatarId, finish);
    ASSERT_EQ(finished.status, 200) << finished.body;

    // The list has a single etag because the part went up in one piece, as part number 1. Without
    // finishWithEtags the request has no body, which suits parts started without a part number; a
    // multipart finish without etags is refused.
    HttpReply done = vrcJson("PUT", base + "/finish", finishWithEtags ? json({{"etags", {etag}}}).dump() : "");
    ASSERT_EQ(done.status, 200) << done.body;
  }

  Buyer buyer;
};

// Runs once per platform. The steps depend on each other: the details give the ids, digests and
// sizes, the files must be finished before the avatar record may point at them, and the checks on
// stored bytes and on the code come after the last part has been closed.
TEST_P(PublishProtocol, StoresTheCreatorsPartsAndMarksTheCodeUsed) {
  const PublishCase& c = GetParam();
  HttpReply detailsReply = client.send({"POST",
                                        api(std::string("/code/upload/") + c.code + "/start"),
                                        {{"x-api-session", buyer.session}},
                                        "",
                                        "application/json"});
  ASSERT_EQ(detailsReply.status, 200) << detailsReply.body;
  const json upload = parse(detailsReply)["upload"];
  const json avatar = upload["avatar"];
  const std::string avatarId = avatar["id"].get<std::string>();
  // Kept for the closing finish, which has to name this run.
  const int64_t uploadId = upload["id"].get<int64_t>();
  EXPECT_EQ(avatar["platform"], c.platform);
  EXPECT_TRUE(avatar["sdk"].is_string());
  EXPECT_TRUE(avatar["unity"].is_string());
  // These keys tell the client which bundles exist, so they must be there for the platforms of the
  // case and absent for the others.
  EXPECT_EQ(upload.contains("asset"), c.pc);
  EXPECT_EQ(upload.contains("asset_signature"), c.pc);
  EXPECT_EQ(upload.contains("android"), c.android);
  EXPECT_EQ(upload.contains("android_signature"), c.android);
  const std::string name = avatar["name"].get<std::string>();
  const std::string unity = avatar["unity"].get<std::string>();

  // The image goes the simple way: no part number at the start and no etags at the finish.
  const std::string image = createFile("image-1200x900-" + name, true, upload["image"], upload["image_signature"]);
  sendPart(avatarId, image, "file", false, "image", false, std::nullopt);
  sendPart(avatarId, image, "signature", false, "image-signature", false, std::nullopt);

  std::string pc, android;
  if (c.pc) {
    pc = createFile("Avatar - " + name + " - Asset Bundle - " + unity + "_1_standalone_Release", false, upload["asset"],
                    upload["asset_signature"]);
    sendPart(avatarId, pc, "file", true, "avatar", true, std::nullopt);
    // The run is closed by its last part. For platform 0 that is this signature; for platform 2
    // the Android files still follow, so nothing is removed here and the Android signature closes
    // the run instead.
    sendPart(avatarId, pc, "signature", false, "asset-signature", true,
             c.platform == 0 ? std::optional<int64_t>(uploadId) : std::nullopt);
  }
  if (c.android) {
    android = createFile("Avatar - " + name + " - Asset Bundle - " + unity + "_1_android_Release", false,
                         upload["android"], upload["android_signature"]);
    sendPart(avatarId, android, "file", true, "android", true, std::nullopt);
    sendPart(avatarId, android, "signature", false, "android-signature", true,
             c.platform != 0 ? std::optional<int64_t>(uploadId) : std::nullopt);
  }

  // The 1 is the version that createFile declared and sendPart filled.
  auto fileAddress = [&](const std::string& id) { return standIn.vrcApiBase() + "/file/" + id + "/1/file"; };
  // For platform 2 the record is created with the PC bundle, and the Android one is added by the
  // update further down. Only platform 1 puts the Android bundle here.
  const json create = {{"id", avatarId},
                       {"name", name},
                       {"description", "Uploaded with Vorn Uploader"},
                       {"imageUrl", fileAddress(image)},
                       {"releaseStatus", "private"},
                       {"assetVersion", 1},
                       {"authorName", buyer.user["displayName"]},
                       {"authorId", buyer.user["id"]},
                       {"unityVersion", unity},
                       {"tags", avatar["tags"]},
                       {"assetUrl", fileAddress(c.platform == 1 ? android : pc)},
                       {"platform", c.platform == 1 ? "android" : "standalonewindows"}};
  std::map<std::string, std::string> platformHeader;
  // Sent for an Android-only avatar and otherwise left out. The stored request headers are checked
  // for both situations below.
  if (c.platform == 1) platformHeader["platform"] = "android";
  HttpReply created = vrcJson("POST", "/avatars", create.dump(), platformHeader);
  ASSERT_EQ(created.status, 200) << created.body;
  if (c.platform == 2) {
    const json update = {
        {"assetUrl", fileAddress(android)}, {"platform", "android"}, {"unityVersion", unity}, {"assetVersion", 2}};
    HttpReply updated = vrcJson("PUT", "/avatars/" + avatarId, update.dump(), {{"platform", "android"}});
    ASSERT_EQ(updated.status, 200) << updated.body;
  }

  // The record reads back for its author, with a package per platform; the
  // same id cannot be created twice.
  HttpReply read = vrcJson("GET", "/avatars/" + avatarId, "");
  ASSERT_EQ(read.status, 200) << read.body;
  const json onVrchat = parse(read);
  EXPECT_EQ(onVrchat["authorId"], buyer.user["id"]);
  // The create request yields one package and the update adds another, so platform 2 ends with
  // two.
  ASSERT_EQ(onVrchat["unityPackages"].size(), c.platform == 2 ? 2u : 1u);
  // The update's package comes last, so the final entry is Android for platforms 1 and 2 and
  // Windows for platform 0.
  EXPECT_EQ(onVrchat["unityPackages"].back()["platform"], c.platform == 0 ? "standalonewindows" : "android");
  EXPECT_EQ(vrcJson("POST", "/avatars", create.dump(), platformHeader).status, 409);
  EXPECT_EQ(vrcJson("GET", "/avatars/avtr_00000000-0000-0000-0000-000000000000", "").status, 404);

  // What was published, as received.
  StandInState& state = standIn.state();
  PublishedAvatar* published = state.publishedById(avatarId);
  ASSERT_NE(published, nullptr);
  // Comparing text works because nlohmann::json keeps object keys sorted, so dumping the same
  // value again gives the same string.
  EXPECT_EQ(published->create.body, create.dump());
  EXPECT_EQ(published->create.headers.count("platform"), c.platform == 1 ? 1u : 0u);
  EXPECT_EQ(published->updates.size(), c.platform == 2 ? 1u : 0u);

  // The stored files are the creator's parts, byte for byte.
  const AvatarRecord& record = *state.avatarById(c.avatarRecord);
  // Pairs a file id on the service with the name of the part in the creator's record. The
  // signature is stored under the same name plus a suffix, so "asset" is checked along with
  // "asset_signature".
  struct Check {
    std::string fileId;
    const char* part;
  };
  std::vector<Check> checks = {{image, "image"}};
  if (c.pc) checks.push_back({pc, "asset"});
  if (c.android) checks.push_back({android, "android"});
  for (const Check& check : checks) {
    SCOPED_TRACE(check.part);
    const VrcFileRecord* file = state.fileById(check.fileId);
    ASSERT_NE(file, nullptr);
    // The version that came with the record plus the declared one. The uploaded bytes are in index
    // 1.
    ASSERT_EQ(file->versions.size(), 2u);
    EXPECT_EQ(file->versions[1].file.status, "complete");
    EXPECT_EQ(file->versions[1].file.bytes, record.parts.at(check.part));
    EXPECT_EQ(file->versions[1].signature.bytes, record.parts.at(std::string(check.part) + "_signature"));
  }

  // The closing "finish" used the code.
  EXPECT_TRUE(state.codeByText(c.code)->used);
  HttpReply codes = client.send({"POST", api("/codes"), {{"x-api-session", buyer.session}}, "", "application/json"});
  ASSERT_EQ(codes.status, 200);
  // Without this flag the loop would pass unnoticed if the code were missing from the list.
  bool listed = false;
  for (const json& entry : parse(codes)) {
    if (entry["code"] == c.code) {
      listed = true;
      EXPECT_EQ(entry["used"], true);
      // The run just made is the latest entry in the code's uploads.
      EXPECT_EQ(entry["uploads"].back()["status"], "finished");
    }
  }
  EXPECT_TRUE(listed);

  // A used code gives no second run.
  HttpReply again = client.send({"POST",
                                 api(std::string("/code/upload/") + c.code + "/start"),
                                 {{"x-api-session", buyer.session}},
                                 "",
                                 "application/json"});
  EXPECT_EQ(again.status, 409);
}

// The last argument names the tests Platform0, Platform1 and Platform2. gtest needs these names to
// be unique, so a second case for the same platform would need a different naming rule.
INSTANTIATE_TEST_SUITE_P(Platforms, PublishProtocol,
                         ::testing::Values(PublishCase{"AURO-REDM-0002", 101, 0, true, false},
                                           PublishCase{"MOTH-REDM-0003", 102, 1, false, true},
                                           PublishCase{"DRAK-REDM-0004", 103, 2, true, true}),
                         [](const auto& info) { return "Platform" + std::to_string(info.param.platform); });

// The checks that make a faulty client fail: storage content against the
// declaration and the etags.
class PublishChecks : public PublishProtocol {};

// Takes one bundle through its refusals in order: finish with nothing uploaded, with a wrong etag,
// without etags, and at last with the right etag but a wrong size. A refused finish must leave the
// version open, or the later attempts would fail for another reason.
TEST_F(PublishChecks, FinishRefusesMismatchedEtagsSizesAndMissingUploads) {
  HttpReply details = client.send(
      {"POST", api("/code/upload/AURO-REDM-0002/start"), {{"x-api-session", buyer.session}}, "", "application/json"});
  ASSERT_EQ(details.status, 200);
  const json upload = parse(details)["upload"];
  const std::string avatarId = upload["avatar"]["id"].get<std::string>();

  // A version that declares one byte too many can never be finished.
  json wrongSize = upload["asset"];
  // Only the size is changed and the digest stays true: a bundle of 100 bytes would be declared as
  // 101.
  wrongSize["size"] = wrongSize["size"].get<int64_t>() + 1;
  const std::string liar = createFile("liar", false, wrongSize, upload["asset_signature"]);
  HttpReply started = vrcJson("PUT", "/file/" + liar + "/1/file/start?partNumber=1", "");
  ASSERT_EQ(started.status, 200);
  EXPECT_EQ(vrcJson("PUT", "/file/" + liar + "/1/file/finish", json({{"etags", {"\"x\""}}}).dump()).status, 400)
      << "finish before any upload";
  relay(avatarId, {{"method", "start"}});
  HttpReply uploaded = relay(avatarId, {{"method", "upload"}, {"url", parse(started)["url"]}, {"type", "avatar"}});
  // The upload succeeds in spite of the false size, since the declaration is compared at the
  // finish and not when the bytes arrive.
  ASSERT_EQ(uploaded.status, 200) << uploaded.body;
  const std::string etag = parse(uploaded)["upload"]["etag"].get<std::string>();
  EXPECT_EQ(vrcJson("PUT", "/file/" + liar + "/1/file/finish", json({{"etags", {"\"0000\""}}}).dump()).status, 400);
  EXPECT_EQ(vrcJson("PUT", "/file/" + liar + "/1/file/finish", "").status, 400) << "multipart without etags";
  // The etag is now the one storage returned, which leaves the size as the reason to refuse.
  EXPECT_EQ(vrcJson("PUT", "/file/" + liar + "/1/file/finish", json({{"etags", {etag}}}).dump()).status, 400)
      << "size differs from the declaration";

  // Part numbers belong to bundle files only.
  const std::string picture = createFile("image", true, upload["image"], upload["image_signature"]);
  // The digest and size declared for this picture are the true ones, so the part number is the
  // only thing wrong with the request.
  EXPECT_EQ(vrcJson("PUT", "/file/" + picture + "/1/file/start?partNumber=1", "").status, 400);
  EXPECT_EQ(vrcJson("PUT", "/file/" + liar + "/1/signature/start?partNumber=1", "").status, 400);

  // Storage refuses an address that no start handed out.
  HttpReply forged = client.send({"PUT",
                                  standIn.addresses().vrcRoot + "/storage/" + picture + "/1/file?token=forged",
                                  {},
                                  "bytes",
                                  "application/octet-stream"});
  // The picture's record and version exist, so the refusal comes from the token and not from an
  // unknown file.
  EXPECT_EQ(forged.status, 403);

  // An avatar may only point at finished files.
  json create = {{"id", avatarId},
                 {"name", "x"},
                 {"description", "d"},
                 {"imageUrl", standIn.vrcApiBase() + "/file/" + picture + "/1/file"},
                 {"releaseStatus", "private"},
                 {"assetVersion", 1},
                 {"authorName", buyer.user["displayName"]},
                 {"authorId", buyer.user["id"]},
                 {"unityVersion", "u"},
                 {"tags", json::array()},
                 {"assetUrl", standIn.vrcApiBase() + "/file/" + liar + "/1/file"},
                 {"platform", "standalonewindows"}};
  // The picture was never uploaded and the bundle's finish was refused each time, so both
  // addresses name versions that are not complete.
  EXPECT_EQ(vrcJson("POST", "/avatars", create.dump()).status, 400);
  // The refusal must also leave no partly created avatar in the state.
  EXPECT_TRUE(standIn.state().publishedAvatars.empty());
}

// A PC avatar whose details also carry an Android bundle: the PC
// signature's "finish" closes the run and the Android parts follow it.
TEST_F(PublishChecks, PartsRelayedAfterTheClosingFinishStillGoThrough) {
  AvatarRecord* record = standIn.state().avatarById(101);
  ASSERT_NE(record, nullptr);
  // Added before the run starts, because the upload details are where the client learns about the
  // parts. Record 101 otherwise has PC files only, as its platform 0 case shows.
  record->parts["android"] = "android bundle bytes";
  record->parts["android_signature"] = "android signature bytes";
  HttpReply details = client.send(
      {"POST", api("/code/upload/AURO-REDM-0002/start"), {{"x-api-session", buyer.session}}, "", "application/json"});
  ASSERT_EQ(details.status, 200) << details.body;
  const json upload = parse(details)["upload"];
  ASSERT_TRUE(upload.contains("android"));
  const std::string avatarId = upload["avatar"]["id"].get<std::string>();
  const int64_t uploadId = upload["id"].get<int64_t>();

  const std::string pc = createFile("pc", false, upload["asset"], upload["asset_signature"]);
  sendPart(avatarId, pc, "file", true, "avatar", true, std::nullopt);
  // This finish names the upload id and so closes the run while the Android files are still to
  // come. It also sends no etags, which the service accepts for a signature.
  sendPart(avatarId, pc, "signature", false, "asset-signature", false, uploadId);
  // Confirms that the run is closed at this point. Otherwise the Android steps below would only
  // show that an open run works.
  EXPECT_TRUE(standIn.state().codeByText("AURO-REDM-0002")->used);

  const std::string android = createFile("android", false, upload["android"], upload["android_signature"]);
  sendPart(avatarId, android, "file", true, "android", true, std::nullopt);
  // Closes with the same upload id a second time. sendPart expects 200, so repeating the closing
  // finish must not be an error.
  sendPart(avatarId, android, "signature", false, "android-signature", false, uploadId);
  const VrcFileRecord* file = standIn.state().fileById(android);
  ASSERT_NE(file, nullptr);
  // back() is the version createFile declared, and the texts are the ones planted in the record
  // above.
  EXPECT_EQ(file->versions.back().file.bytes, "android bundle bytes");
  EXPECT_EQ(file->versions.back().signature.bytes, "android signature bytes");
}

// Goes through the relay's refusals, first for commands from the rightful buyer, then for an
// unknown avatar, and last for a valid command from somebody else.
TEST_F(PublishChecks, RelayRefusesOtherBuyersUnknownTypesAndForeignAddresses) {
  HttpReply details = client.send(
      {"POST", api("/code/upload/AURO-REDM-0002/start"), {{"x-api-session", buyer.session}}, "", "application/json"});
  ASSERT_EQ(details.status, 200);
  const std::string avatarId = parse(details)["upload"]["avatar"]["id"].get<std::string>();
  // The run is opened first, so the refusals below are about the commands and not about a run that
  // has not begun.
  ASSERT_EQ(relay(avatarId, {{"method", "start"}}).status, 200);

  struct Case {
    const char* what;
    json command;
    int status;
  };
  // The first two rows differ only in the type: "everything" is no type at all and gets 400, while
  // "android" is a known type that this avatar has no part for and gets 404. The last row is well
  // formed except for an upload id that belongs to no run of this buyer.
  const std::vector<Case> cases = {
      {"unknown type", {{"method", "upload"}, {"url", standIn.vrcApiBase()}, {"type", "everything"}}, 400},
      {"part the avatar lacks", {{"method", "upload"}, {"url", standIn.vrcApiBase()}, {"type", "android"}}, 404},
      {"address off this machine", {{"method", "upload"}, {"url", "http://192.0.2.1/x"}, {"type", "image"}}, 400},
      {"not an address", {{"method", "upload"}, {"url", "nonsense"}, {"type", "image"}}, 400},
      {"unknown method", {{"method", "rewind"}}, 400},
      {"wrong upload id", {{"method", "finish"}, {"remove", true}, {"upload_id", 999999}}, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(relay(avatarId, c.command).status, c.status);
  }
  EXPECT_EQ(relay("avtr_unknown", {{"method", "start"}}).status, 404);

  // Another buyer cannot drive this run.
  Buyer other = signInBuyer("buyer-totp", "buyer-pass-3", "654321");
  // The same "start" command got 200 from the owner above, so the session is the only difference
  // and 403 is the answer to it.
  HttpReply foreign = client.send({"POST",
                                   api("/upload/" + avatarId),
                                   {{"x-api-session", other.session}},
                                   json({{"method", "start"}}).dump(),
                                   "application/json"});
  EXPECT_EQ(foreign.status, 403);
}

}  // namespace
}  // namespace vorn::standin::test
