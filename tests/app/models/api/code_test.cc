// The creator's code records: both shapes of a code, the avatar lists that
// hold them, and the five operations as the stand-in receives them.
#include "app/models/api/code.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "engine/json/json_error.h"
#include "engine/json/json_text.h"
#include "engine/net/transport_error.h"

namespace vorn::test {
namespace {

constexpr const char* kRedeemer = "usr_5b0f6a1e-2c3d-4e5f-8a9b-000000000001";

// --- Readers ---------------------------------------------------------------

struct CodeCase {
  std::string name;
  std::string json;
  // Expected on success.
  std::int64_t id = 0;
  std::string code;
  std::string created;
  bool used = false;
  std::string user;
  std::optional<std::string> avatarName;
  // Expected on failure: the key path the error names ("" when it reads).
  std::string failingKey;
};

constexpr const char* kFlat = R"({"id":17,"code":"AURO-1","created":"2024-05-01","used":true,"user":"usr_1"})";

TEST(CodeReaderTest, ReadsBothShapesAndRefusesWhatIsMissing) {
  const std::string flat = kFlat;
  const std::vector<CodeCase> cases = {
      {"flat", flat, 17, "AURO-1", "2024-05-01", true, "usr_1", std::nullopt, ""},
      {"flat, other keys ignored",
       R"({"extra":[1],"id":3,"code":"C","created":"","used":false,"user":"","avatarId":9})", 3, "C", "", false, "",
       std::nullopt, ""},
      {"nested", R"({"code":)" + flat + R"(,"avatar":{"id":101,"name":"Aurora Fox"}})", 17, "AURO-1", "2024-05-01",
       true, "usr_1", "Aurora Fox", ""},
      {"nested, null name", R"({"code":)" + flat + R"(,"avatar":{"id":101,"name":null}})", 17, "AURO-1", "2024-05-01",
       true, "usr_1", "", ""},
      {"nested, no name", R"({"code":)" + flat + R"(,"avatar":{}})", 17, "AURO-1", "2024-05-01", true, "usr_1", "", ""},
      {"flat, null user", R"({"id":17,"code":"A","created":"c","used":true,"user":null})", 0, "", "", false, "",
       std::nullopt, "user"},
      {"flat, no user", R"({"id":17,"code":"A","created":"c","used":true})", 0, "", "", false, "", std::nullopt,
       "user"},
      {"flat, id as text", R"({"id":"17","code":"A","created":"c","used":true,"user":""})", 0, "", "", false, "",
       std::nullopt, "id"},
      {"flat, used as number", R"({"id":17,"code":"A","created":"c","used":1,"user":""})", 0, "", "", false, "",
       std::nullopt, "used"},
      {"flat, null created", R"({"id":17,"code":"A","created":null,"used":true,"user":""})", 0, "", "", false, "",
       std::nullopt, "created"},
      {"nested, null user", R"({"code":{"id":17,"code":"A","created":"c","used":true,"user":null},"avatar":{}})", 0, "",
       "", false, "", std::nullopt, "code.user"},
      {"nested, the record at the top", R"({"id":17,"code":"A","created":"c","used":true,"user":"","avatar":{}})", 0,
       "", "", false, "", std::nullopt, "code"},
      {"nested, null avatar", R"({"code":)" + flat + R"(,"avatar":null})", 0, "", "", false, "", std::nullopt,
       "avatar"},
      {"nested, name as number", R"({"code":)" + flat + R"(,"avatar":{"name":5}})", 0, "", "", false, "", std::nullopt,
       "avatar.name"},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::Json json = engine::parseJson(c.json);
    if (!c.failingKey.empty()) {
      try {
        Code::fromJson(json);
        ADD_FAILURE() << "read without error";
      } catch (const engine::JsonError& error) {
        EXPECT_NE(std::string(error.what()).find("\"" + c.failingKey + "\""), std::string::npos) << error.what();
      }
      continue;
    }
    const Code read = Code::fromJson(json);
    EXPECT_EQ(read.id, c.id);
    EXPECT_EQ(read.code, c.code);
    EXPECT_EQ(read.created, c.created);
    EXPECT_EQ(read.used, c.used);
    EXPECT_EQ(read.user, c.user);
    EXPECT_EQ(read.avatarName, c.avatarName);
  }
}

struct ListCase {
  std::string name;
  std::string json;
  std::size_t codes = 0;
  std::int64_t count = 0;
  std::string failingKey;
};

TEST(AvatarCodeListReaderTest, ReadsTheAvatarAndItsCodesOrFailsWhole) {
  const std::string flat = kFlat;
  const std::string nested = R"({"code":)" + flat + R"(,"avatar":{"name":"Aurora Fox"}})";
  const std::vector<ListCase> cases = {
      {"both shapes", R"({"id":101,"name":"Aurora Fox","codes":[)" + flat + "," + nested + R"(],"count":7})", 2, 7, ""},
      {"null codes", R"({"id":101,"name":"Aurora Fox","codes":null,"count":3})", 0, 3, ""},
      {"no codes", R"({"id":101,"name":"Aurora Fox","count":3})", 0, 3, ""},
      {"empty codes", R"({"id":101,"name":"Aurora Fox","codes":[],"count":0})", 0, 0, ""},
      {"one bad code",
       R"({"id":101,"name":"A","codes":[)" + flat +
           R"(,{"id":2,"code":"B","created":"c","used":false,"user":null}],"count":2})",
       0, 0, "codes[1].user"},
      {"a code that is no object", R"({"id":101,"name":"A","codes":[)" + flat + R"(,"B"],"count":2})", 0, 0,
       "codes[1]"},
      {"codes as object", R"({"id":101,"name":"A","codes":{},"count":2})", 0, 0, "codes"},
      {"null name", R"({"id":101,"name":null,"codes":[],"count":0})", 0, 0, "name"},
      {"no count", R"({"id":101,"name":"A","codes":[]})", 0, 0, "count"},
      {"no id", R"({"name":"A","codes":[],"count":0})", 0, 0, "id"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::Json json = engine::parseJson(c.json);
    if (!c.failingKey.empty()) {
      try {
        AvatarCodeList::fromJson(json);
        ADD_FAILURE() << "read without error";
      } catch (const engine::JsonError& error) {
        EXPECT_NE(std::string(error.what()).find("\"" + c.failingKey + "\""), std::string::npos) << error.what();
      }
      continue;
    }
    const AvatarCodeList read = AvatarCodeList::fromJson(json);
    EXPECT_EQ(read.id, 101);
    EXPECT_EQ(read.name, "Aurora Fox");
    EXPECT_EQ(read.codes.size(), c.codes);
    EXPECT_EQ(read.count, c.count);
  }
}

TEST(AvatarCodeListReaderTest, KeepsTheOrderAndTellsTheShapesApart) {
  const std::vector<std::shared_ptr<AvatarCodeList>> lists = AvatarCodeList::fromJsonList(
      std::string(R"([{"id":2,"name":"B","codes":[)") + kFlat +
      R"(,{"code":{"id":18,"code":"AURO-2","created":"x","used":false,"user":""},"avatar":{"name":"B"}}],"count":2},)"
      R"({"id":1,"name":"A","count":0}])");
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->id, 2);
  EXPECT_EQ(lists[1]->id, 1);
  ASSERT_EQ(lists[0]->codes.size(), 2u);
  EXPECT_EQ(lists[0]->codes[0]->code, "AURO-1");
  EXPECT_FALSE(lists[0]->codes[0]->avatarName.has_value());
  EXPECT_EQ(lists[0]->codes[1]->code, "AURO-2");
  EXPECT_EQ(lists[0]->codes[1]->avatarName, "B");
}

// --- Operations against the stand-in ---------------------------------------

class CodeOperationsTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(runToEnd(User::instance().login("demo-creator", "creator-pass-1")), 200);
    standIn_.requestLog().clear();
  }

  const standin::CodeRecord& stored(std::int64_t id) { return *standIn_.state().codeById(id); }

  // Checks the one request the operation made.
  void expectOneRequest(const std::string& method, const std::string& path, const std::string& query,
                        const std::string& body, bool withSession) {
    const std::vector<standin::RecordedRequest> sent = requestsTo("api");
    ASSERT_EQ(sent.size(), 1u);
    const standin::RecordedRequest& request = sent.front();
    EXPECT_EQ(request.method, method);
    EXPECT_EQ(request.path, path);
    EXPECT_EQ(request.query, query);
    EXPECT_EQ(request.body, body);
    if (withSession) {
      EXPECT_EQ(request.header("x-api-session"), User::instance().session);
    } else {
      EXPECT_EQ(request.header("x-api-session"), std::nullopt);
    }
    if (body.empty()) {
      EXPECT_EQ(request.header("content-type"), std::nullopt);
    } else {
      EXPECT_EQ(request.header("content-type"), "text/plain; charset=utf-8");
    }
    EXPECT_EQ(request.header("user-agent"), std::nullopt);
  }
};

TEST_F(CodeOperationsTest, GetCodesListsTheAvatarsWithTheirCodes) {
  const auto avatars = runToEnd(Code::getCodes(0));
  expectOneRequest("GET", "/portal/codes", "limit=0", "", true);
  ASSERT_EQ(avatars.size(), 3u);
  EXPECT_EQ(avatars[0]->id, 101);
  EXPECT_EQ(avatars[0]->name, "Aurora Fox");
  EXPECT_EQ(avatars[0]->count, 2);
  ASSERT_EQ(avatars[0]->codes.size(), 2u);
  // Newest first: the redeemed one comes nested, the free one flat.
  EXPECT_EQ(avatars[0]->codes[0]->code, "AURO-REDM-0002");
  EXPECT_EQ(avatars[0]->codes[0]->user, kRedeemer);
  EXPECT_EQ(avatars[0]->codes[0]->avatarName, "Aurora Fox");
  EXPECT_EQ(avatars[0]->codes[1]->code, "AURO-FREE-0001");
  EXPECT_EQ(avatars[0]->codes[1]->id, 1);
  EXPECT_EQ(avatars[0]->codes[1]->created, "2024-05-01T10:00:00.000Z");
  EXPECT_FALSE(avatars[0]->codes[1]->used);
  EXPECT_EQ(avatars[0]->codes[1]->user, "");
  EXPECT_EQ(avatars[0]->codes[1]->avatarName, std::nullopt);
  EXPECT_EQ(avatars[1]->name, "Pixel Moth");
  EXPECT_EQ(avatars[2]->name, "Cinder Drake");
  EXPECT_EQ(avatars[2]->count, 4);
}

TEST_F(CodeOperationsTest, GetCodesSendsTheLimitInDecimal) {
  for (std::int64_t limit : {1, 50, 1000}) {
    SCOPED_TRACE(limit);
    standIn_.requestLog().clear();
    const auto avatars = runToEnd(Code::getCodes(limit));
    expectOneRequest("GET", "/portal/codes", "limit=" + std::to_string(limit), "", true);
    ASSERT_EQ(avatars.size(), 3u);
    EXPECT_EQ(avatars[2]->codes.size(), std::min<std::size_t>(limit, 4));
    EXPECT_EQ(avatars[2]->count, 4);
  }
}

TEST_F(CodeOperationsTest, GetCodesRefusedIsEmptyAndMalformedFails) {
  injectFault("api", "GET", "/portal/codes", 500);
  EXPECT_TRUE(runToEnd(Code::getCodes(0)).empty());
  standIn_.faults().clear();
  injectFault("api", "GET", "/portal/codes", 200, R"([{"id":101,"name":"A","codes":[],"count":null}])");
  EXPECT_THROW(runToEnd(Code::getCodes(0)), engine::JsonError);
  standIn_.faults().clear();
  injectFault("api", "GET", "/portal/codes", 200, R"({"id":101})");
  EXPECT_THROW(runToEnd(Code::getCodes(0)), engine::JsonError);
  standIn_.faults().clear();
  injectFault("api", "GET", "/portal/codes", 0, "", true);
  EXPECT_THROW(runToEnd(Code::getCodes(0)), engine::TransportError);
}

TEST_F(CodeOperationsTest, LookupCodeReadsTheNestedAnswer) {
  const std::shared_ptr<Code> found = runToEnd(Code::lookupCode("DRAK-USED-0005"));
  expectOneRequest("GET", "/portal/code/DRAK-USED-0005", "", "", true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->id, 5);
  EXPECT_EQ(found->code, "DRAK-USED-0005");
  EXPECT_EQ(found->created, "2024-04-20T18:00:00.000Z");
  EXPECT_TRUE(found->used);
  EXPECT_EQ(found->user, kRedeemer);
  EXPECT_EQ(found->avatarName, "Cinder Drake");
}

TEST_F(CodeOperationsTest, LookupCodeSendsTheTextAsOnePathSegment) {
  struct Case {
    std::string typed;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"a/b?c#d e", "/portal/code/a%2Fb%3Fc%23d%20e"},
      {"../avatars", "/portal/code/..%2Favatars"},
      {"100%", "/portal/code/100%25"},
      {"Ünï", "/portal/code/%C3%9Cn%C3%AF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    standIn_.requestLog().clear();
    EXPECT_EQ(runToEnd(Code::lookupCode(c.typed)), nullptr);
    expectOneRequest("GET", c.path, "", "", true);
  }
}

TEST_F(CodeOperationsTest, LookupCodeOfAnUnknownOrForeignCodeIsNothing) {
  EXPECT_EQ(runToEnd(Code::lookupCode("NOPE-NOPE-NOPE")), nullptr);
  // Another creator's code.
  EXPECT_EQ(runToEnd(Code::lookupCode("LUMN-FREE-0008")), nullptr);
  injectFault("api", "GET", "/portal/code/*", 200, R"({"code":{"id":1},"avatar":{}})");
  EXPECT_THROW(runToEnd(Code::lookupCode("AURO-FREE-0001")), engine::JsonError);
}

TEST_F(CodeOperationsTest, ToggleCodeSendsTheIdThenTheMark) {
  struct Case {
    bool use;
    std::string body;
  };
  const std::vector<Case> cases = {{true, R"({"id":1,"use":true})"}, {false, R"({"id":1,"reset":true})"}};
  Code code;
  code.id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    standIn_.requestLog().clear();
    EXPECT_TRUE(runToEnd(code.toggleCode(c.use)));
    expectOneRequest("POST", "/portal/codes", "", c.body, true);
    EXPECT_EQ(code.used, c.use);
    EXPECT_EQ(stored(1).used, c.use);
  }
}

TEST_F(CodeOperationsTest, ToggleCodeChangesTheRecordBeforeTheAnswerWhateverItIs) {
  injectFault("api", "POST", "/portal/codes", 500);
  Code code;
  code.id = 1;
  engine::Task<bool> marking = code.toggleCode(true);
  // Already marked while the request is on its way.
  EXPECT_TRUE(code.used);
  EXPECT_FALSE(runToEnd(std::move(marking)));
  EXPECT_TRUE(code.used);
  EXPECT_FALSE(stored(1).used);
}

TEST_F(CodeOperationsTest, ToggleCodeOutlivesItsRecord) {
  auto code = std::make_shared<Code>();
  code->id = 1;
  engine::Task<bool> marking = code->toggleCode(true);
  code.reset();
  EXPECT_TRUE(runToEnd(std::move(marking)));
  EXPECT_TRUE(stored(1).used);
}

TEST_F(CodeOperationsTest, ResetAvatarCodeAsksForEveryCodeOfTheAvatar) {
  AvatarCodeList drake;
  drake.id = 103;
  auto kept = std::make_shared<Code>();
  kept->id = 5;
  kept->used = true;
  drake.codes.push_back(kept);
  EXPECT_TRUE(stored(5).used);
  EXPECT_TRUE(runToEnd(drake.resetAvatarCode()));
  expectOneRequest("POST", "/portal/codes", "", R"({"reset-avatar":103})", true);
  EXPECT_FALSE(stored(5).used);
  // The local records wait for a reload.
  EXPECT_TRUE(kept->used);

  injectFault("api", "POST", "/portal/codes", 403);
  EXPECT_FALSE(runToEnd(drake.resetAvatarCode()));
}

TEST_F(CodeOperationsTest, GenerateNewCodeAuthorisesByTheKeyInThePath) {
  AvatarCodeList aurora;
  aurora.id = 101;
  const std::size_t before = standIn_.state().codes.size();
  const std::optional<std::string> made = runToEnd(aurora.generateNewCode());
  expectOneRequest("GET", std::string("/generate/") + kDemoApiKey + "/101", "", "", false);
  ASSERT_EQ(standIn_.state().codes.size(), before + 1);
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(*made, standIn_.state().codes.back().code);
  EXPECT_EQ(standIn_.state().codes.back().avatarId, 101);
  // The new code can be looked up at once.
  const std::shared_ptr<Code> found = runToEnd(Code::lookupCode(*made));
  ASSERT_NE(found, nullptr);
  EXPECT_FALSE(found->used);
  EXPECT_EQ(found->avatarName, "Aurora Fox");
}

TEST_F(CodeOperationsTest, GenerateNewCodeGivesNothingWithoutACode) {
  struct Case {
    std::string name;
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"refused", 401, ""},
      {"null code", 200, R"({"code":null})"},
      {"no code", 200, R"({"other":"X"})"},
  };
  AvatarCodeList aurora;
  aurora.id = 101;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    injectFault("api", "GET", "/generate/*", c.status, c.body);
    EXPECT_EQ(runToEnd(aurora.generateNewCode()), std::nullopt);
  }
  standIn_.faults().clear();
  injectFault("api", "GET", "/generate/*", 200, R"({"code":7})");
  EXPECT_THROW(runToEnd(aurora.generateNewCode()), engine::JsonError);
}

TEST_F(CodeOperationsTest, GenerateNewCodeKeepsAStrangeKeyInsideItsSegment) {
  User::instance().apiKey = "a/b?c";
  AvatarCodeList aurora;
  aurora.id = 101;
  EXPECT_EQ(runToEnd(aurora.generateNewCode()), std::nullopt);
  expectOneRequest("GET", "/generate/a%2Fb%3Fc/101", "", "", false);
}

}  // namespace
}  // namespace vorn::test
