#include "app/models/vrchat/vorn_upload.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/models/vrchat/vrc_request_fixture.h"
#include "engine/json/json_error.h"
#include "support/console_lines.h"

namespace vorn::test {
namespace {

VrcAvatar androidAvatar() {
  VrcAvatar avatar;
  avatar.id = "avtr_relay";
  avatar.platform = PlatformType::Android;
  return avatar;
}

struct Reply {
  int status;
  const char* body;
};

struct RelayRunCase {
  const char* name;
  std::vector<Reply> replies;  // to start, upload, finish, as far as they are sent
  std::optional<std::vector<std::string>> etags;
};

class VornUploadTest : public VrcRequestTest, public ::testing::WithParamInterface<RelayRunCase> {};

TEST_P(VornUploadTest, SendsEachCommandAfterItsPredecessor) {
  for (const Reply& r : GetParam().replies) answer(r.status, r.body);
  test::ConsoleLines console;
  const auto etags =
      runToEnd(vornUpload(77, "https://storage.test/p", androidAvatar(), VornUploadType::androidSignature));
  EXPECT_EQ(etags, GetParam().etags);

  const std::vector<std::string> commands = {
      R"({"method":"start"})", R"({"method":"upload","url":"https://storage.test/p","type":"android-signature"})",
      R"({"method":"finish","remove":true,"upload_id":77})"};
  ASSERT_EQ(sent().size(), GetParam().replies.size());
  for (std::size_t i = 0; i < sent().size(); ++i) {
    EXPECT_EQ(sent()[i].url, std::string(kApiBase) + "/upload/avtr_relay");
    EXPECT_EQ(bodyOf(sent()[i]), commands[i]);
  }
}

constexpr Reply kReady{200, R"({"ready":true})"};
constexpr Reply kUploaded{200, R"({"uploaded":true,"upload":{"etag":"\"e1\""}})"};
constexpr Reply kFinished{200, R"({})"};

INSTANTIATE_TEST_SUITE_P(
    Cases, VornUploadTest,
    ::testing::Values(
        RelayRunCase{"Relayed", {kReady, kUploaded, kFinished}, std::vector<std::string>{"\"e1\""}},
        RelayRunCase{"FinishRefusedIsNotLookedAt", {kReady, kUploaded, {500, "x"}}, std::vector<std::string>{"\"e1\""}},
        RelayRunCase{"FinishAnsweredWithText", {kReady, kUploaded, {200, "OK"}}, std::vector<std::string>{"\"e1\""}},
        RelayRunCase{"StartRefused", {{500, "busy"}}, std::nullopt},
        RelayRunCase{"NotReady", {{200, R"({"ready":false})"}}, std::nullopt},
        RelayRunCase{"ReadyAsText", {{200, R"({"ready":"true"})"}}, std::nullopt},
        RelayRunCase{"ReadyAsNumber", {{200, R"({"ready":1})"}}, std::nullopt},
        RelayRunCase{"ReadyMissing", {{200, R"({})"}}, std::nullopt},
        RelayRunCase{"StartReplyIsAList", {{200, R"([true])"}}, std::nullopt},
        RelayRunCase{"UploadRefused", {kReady, {404, "gone"}}, std::nullopt},
        RelayRunCase{"NotUploaded", {kReady, {200, R"({"uploaded":false,"upload":{"etag":"e"}})"}}, std::nullopt},
        RelayRunCase{"UploadedAsText", {kReady, {200, R"({"uploaded":"true","upload":{"etag":"e"}})"}}, std::nullopt},
        RelayRunCase{
            "EmptyEtag", {kReady, {200, R"({"uploaded":true,"upload":{"etag":""}})"}, kFinished}, std::nullopt},
        RelayRunCase{
            "NullEtag", {kReady, {200, R"({"uploaded":true,"upload":{"etag":null}})"}, kFinished}, std::nullopt},
        RelayRunCase{"MissingEtag", {kReady, {200, R"({"uploaded":true,"upload":{}})"}, kFinished}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenReplyCase {
  const char* name;
  const char* uploadReply;
};

class VornUploadBrokenReplyTest : public VrcRequestTest, public ::testing::WithParamInterface<BrokenReplyCase> {};

TEST_P(VornUploadBrokenReplyTest, FailsWithoutFinishing) {
  answer(200, R"({"ready":true})");
  answer(200, GetParam().uploadReply);
  EXPECT_THROW(runToEnd(vornUpload(1, "u", androidAvatar(), VornUploadType::android)), engine::JsonError);
  EXPECT_EQ(sent().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, VornUploadBrokenReplyTest,
                         ::testing::Values(BrokenReplyCase{"UploadMissing", R"({"uploaded":true})"},
                                           BrokenReplyCase{"UploadNull", R"({"uploaded":true,"upload":null})"},
                                           BrokenReplyCase{"UploadText", R"({"uploaded":true,"upload":"e"})"},
                                           BrokenReplyCase{"EtagNumber", R"({"uploaded":true,"upload":{"etag":5}})"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::test
