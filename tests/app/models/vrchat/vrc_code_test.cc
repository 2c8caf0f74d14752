#include "app/models/vrchat/vrc_code.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/models/vrchat/vrc_request_fixture.h"
#include "engine/json/json_error.h"
#include "engine/json/json_text.h"
#include "engine/net/transport_error.h"

namespace vorn::test {
namespace {

using ::testing::HasSubstr;

constexpr const char* kFullCode =
    R"({"id":7,"code":"ABC-123","created":"2026-01-02T03:04:05Z","used":true,)"
    R"("avatar":{"name":"Fox","id":42},"extra":"ignored",)"
    R"("uploads":[{"id":1,"status":"done","finished":"2026-01-03","created":"2026-01-02"},)"
    R"({"id":2,"status":"failed","finished":"","created":"2026-01-04"}]})";

TEST(VrcCodeReaderTest, ReadsEveryFieldInOrder) {
  const VrcCode code = VrcCode::fromJson(engine::parseJson(kFullCode));
  EXPECT_EQ(code.id, 7);
  EXPECT_EQ(code.code, "ABC-123");
  EXPECT_EQ(code.created, "2026-01-02T03:04:05Z");
  EXPECT_TRUE(code.used);
  EXPECT_EQ(code.avatar.id, 42);
  EXPECT_EQ(code.avatar.name, "Fox");
  ASSERT_EQ(code.uploads.size(), 2u);
  EXPECT_EQ(code.uploads[0].id, 1);
  EXPECT_EQ(code.uploads[0].status, "done");
  EXPECT_EQ(code.uploads[0].finished, "2026-01-03");
  EXPECT_EQ(code.uploads[0].created, "2026-01-02");
  EXPECT_EQ(code.uploads[1].id, 2);
  EXPECT_EQ(code.uploads[1].status, "failed");
}

TEST(VrcCodeReaderTest, DefaultsBeforeReading) {
  const VrcCode code;
  EXPECT_EQ(code.code, "");
  EXPECT_FALSE(code.used);
  EXPECT_EQ(code.avatar.id, -1);
  EXPECT_EQ(code.avatar.name, "");
  EXPECT_TRUE(code.uploads.empty());
}

struct GoodCodeCase {
  const char* name;
  const char* json;
  std::size_t uploads;
};

class VrcCodeGoodReadTest : public ::testing::TestWithParam<GoodCodeCase> {};

TEST_P(VrcCodeGoodReadTest, Reads) {
  const VrcCode code = VrcCode::fromJson(engine::parseJson(GetParam().json));
  EXPECT_EQ(code.code, "X");
  EXPECT_EQ(code.uploads.size(), GetParam().uploads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VrcCodeGoodReadTest,
    ::testing::Values(
        GoodCodeCase{"UploadsMissing", R"({"id":1,"code":"X","created":"c","used":false,"avatar":{"name":"n","id":2}})",
                     0},
        GoodCodeCase{"UploadsEmpty",
                     R"({"id":1,"code":"X","created":"c","used":false,"avatar":{"name":"n","id":2},"uploads":[]})", 0},
        GoodCodeCase{"OneUpload",
                     R"({"id":1,"code":"X","created":"c","used":false,"avatar":{"name":"n","id":2},)"
                     R"("uploads":[{"id":3,"status":"s","finished":"f","created":"c"}]})",
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCodeCase {
  const char* name;
  const char* json;
  const char* failingKey;
};

class VrcCodeBadReadTest : public ::testing::TestWithParam<BadCodeCase> {};

TEST_P(VrcCodeBadReadTest, FailsNamingTheKey) {
  try {
    VrcCode::fromJson(engine::parseJson(GetParam().json));
    FAIL() << "read without error";
  } catch (const engine::JsonError& error) {
    EXPECT_THAT(error.what(), HasSubstr(std::string("\"") + GetParam().failingKey + "\""));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VrcCodeBadReadTest,
    ::testing::Values(
        BadCodeCase{"UsedNull", R"({"id":1,"code":"X","created":"c","used":null,"avatar":{"name":"n","id":2}})",
                    "used"},
        BadCodeCase{"CreatedMissing", R"({"id":1,"code":"X","used":false,"avatar":{"name":"n","id":2}})", "created"},
        BadCodeCase{"IdAsText", R"({"id":"1","code":"X","created":"c","used":false,"avatar":{"name":"n","id":2}})",
                    "id"},
        BadCodeCase{"CodeAsNumber", R"({"id":1,"code":5,"created":"c","used":false,"avatar":{"name":"n","id":2}})",
                    "code"},
        BadCodeCase{"UsedAsText", R"({"id":1,"code":"X","created":"c","used":"true","avatar":{"name":"n","id":2}})",
                    "used"},
        BadCodeCase{"AvatarMissing", R"({"id":1,"code":"X","created":"c","used":false})", "avatar"},
        // The name is read before the id, so it is the one reported.
        BadCodeCase{"AvatarEmpty", R"({"id":1,"code":"X","created":"c","used":false,"avatar":{}})", "avatar.name"},
        BadCodeCase{"AvatarIdNull", R"({"id":1,"code":"X","created":"c","used":false,"avatar":{"name":"n","id":null}})",
                    "avatar.id"},
        BadCodeCase{"UploadsNull",
                    R"({"id":1,"code":"X","created":"c","used":false,"avatar":{"name":"n","id":2},"uploads":null})",
                    "uploads"},
        BadCodeCase{"UploadWithoutFinished",
                    R"({"id":1,"code":"X","created":"c","used":false,"avatar":{"name":"n","id":2},)"
                    R"("uploads":[{"id":3,"status":"s","created":"c"}]})",
                    "uploads[0].finished"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VrcCodeListTest, NullGivesAnEmptyList) { EXPECT_TRUE(VrcCode::fromJsonList("null").empty()); }

TEST(VrcCodeListTest, ReadsEveryElementInOrder) {
  const std::vector<VrcCode> codes = VrcCode::fromJsonList(
      R"([{"id":1,"code":"A","created":"c","used":false,"avatar":{"name":"n","id":2}},)"
      R"({"id":2,"code":"B","created":"c","used":true,"avatar":{"name":"m","id":3},"uploads":[]}])");
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0].code, "A");
  EXPECT_EQ(codes[1].code, "B");
  EXPECT_TRUE(codes[1].used);
}

TEST(VrcCodeListTest, OneBadElementFailsTheWholeList) {
  EXPECT_THROW(VrcCode::fromJsonList(R"([{"id":1,"code":"A","created":"c","used":false,"avatar":{"name":"n","id":2}},)"
                                     R"({"id":2,"code":"B","used":null,"created":"c","avatar":{"name":"m","id":3}}])"),
               engine::JsonError);
}

TEST(VrcCodeListTest, AnObjectIsNotAList) { EXPECT_THROW(VrcCode::fromJsonList(R"({"codes":[]})"), engine::JsonError); }

TEST(VrcCodeEqualityTest, SameCodeTextIsEqualWhateverElseDiffers) {
  VrcCode unused;
  unused.code = "SAME";
  unused.used = false;
  unused.id = 1;
  VrcCode used;
  used.code = "SAME";
  used.used = true;
  used.id = 2;
  used.avatar.name = "other";
  EXPECT_EQ(unused, used);
  EXPECT_EQ(std::hash<VrcCode>{}(unused), std::hash<VrcCode>{}(used));
  EXPECT_EQ(std::hash<VrcCode>{}(unused), std::hash<std::string>{}("SAME"));

  VrcCode otherCase;
  otherCase.code = "same";
  EXPECT_NE(unused, otherCase);
}

// Requests.

class VrcCodeRequestTest : public VrcRequestTest {};

TEST_F(VrcCodeRequestTest, MyCodesPostsWithTheSessionAndNoBody) {
  answer(200, R"([{"id":1,"code":"A","created":"c","used":false,"avatar":{"name":"n","id":2}}])");
  const std::vector<VrcCode> codes = runToEnd(VrcCode::myCodes());
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0].code, "A");
  const engine::HttpRequest& request = onlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, std::string(kApiBase) + "/codes");
  EXPECT_EQ(request.headers, buyerHeaders());
  EXPECT_EQ(bodyOf(request), std::nullopt);
}

TEST_F(VrcCodeRequestTest, MyCodesSendsNothingWhileSignedOut) {
  VrcUser::instance().loggedIn = false;
  EXPECT_TRUE(runToEnd(VrcCode::myCodes()).empty());
  EXPECT_TRUE(sent().empty());
}

TEST_F(VrcCodeRequestTest, MyCodesGivesAnEmptyListOnARefusalAndPrintsNothing) {
  for (int status : {201, 401, 404, 500}) {
    answer(status, R"([{"id":1,"code":"A","created":"c","used":false,"avatar":{"name":"n","id":2}}])");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(runToEnd(VrcCode::myCodes()).empty()) << status;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << status;
  }
}

TEST_F(VrcCodeRequestTest, MyCodesFailsOnAnUnreadableList) {
  answer(200, R"([{"id":1,"code":"A","created":"c","used":null,"avatar":{"name":"n","id":2}}])");
  EXPECT_THROW(runToEnd(VrcCode::myCodes()), engine::JsonError);
}

TEST_F(VrcCodeRequestTest, MyCodesPassesATransportFailureOn) {
  engine::HttpClient::shared().setInterceptor(
      [](const engine::HttpRequest&) -> std::optional<engine::HttpResponse> { throw engine::TransportError("down"); });
  EXPECT_THROW(runToEnd(VrcCode::myCodes()), engine::TransportError);
}

struct RedeemCase {
  const char* name;
  const char* code;
  const char* path;
};

class VrcCodeRedeemTest : public VrcRequestTest, public ::testing::WithParamInterface<RedeemCase> {};

TEST_P(VrcCodeRedeemTest, PlacesTheCodeAsOnePathSegment) {
  answer(200, "not even json");
  EXPECT_TRUE(runToEnd(VrcCode::redeem(GetParam().code)));
  const engine::HttpRequest& request = onlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, std::string(kApiBase) + "/redeem/" + GetParam().path);
  EXPECT_EQ(request.headers, buyerHeaders());
  EXPECT_EQ(bodyOf(request), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, VrcCodeRedeemTest,
                         ::testing::Values(RedeemCase{"Plain", "ABC-123_x.y~", "ABC-123_x.y~"},
                                           RedeemCase{"Slash", "a/b", "a%2Fb"},
                                           RedeemCase{"Question", "a?b=c", "a%3Fb%3Dc"},
                                           RedeemCase{"Hash", "a#b", "a%23b"}, RedeemCase{"Percent", "100%", "100%25"},
                                           RedeemCase{"Spaces", " a b ", "%20a%20b%20"},
                                           // "" is refused unsent (dot_segment_test.cc).
                                           RedeemCase{"NonAscii", "ü€", "%C3%BC%E2%82%AC"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VrcCodeRequestTest, RedeemIsSentWhileSignedOutWithAnEmptySession) {
  VrcUser::instance().loggedIn = false;
  VrcUser::instance().session = "";
  answer(200);
  EXPECT_TRUE(runToEnd(VrcCode::redeem("A")));
  EXPECT_EQ(onlyRequest().headers, (engine::HttpHeaders{{"Content-Type", kJsonContentType}, {"x-api-session", ""}}));
}

TEST_F(VrcCodeRequestTest, RedeemIsFalseOnAnyOtherStatus) {
  for (int status : {201, 204, 400, 404, 409, 500}) {
    answer(status);
    EXPECT_FALSE(runToEnd(VrcCode::redeem("A"))) << status;
  }
}

}  // namespace
}  // namespace vorn::test
