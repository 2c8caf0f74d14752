// The creator's avatar records: the strict reader, the writer, and the
// three calls against the stand-in service.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "app/models/api/avatar.h"
#include "engine/json/json_error.h"
#include "engine/json/json_text.h"
#include "engine/net/transport_error.h"

namespace vorn::test {
namespace {

// A record with every key; `replace` swaps one key's raw JSON text in (or
// drops the key when it is nullopt).
std::string recordText(const std::string& key = "", std::optional<std::string> replacement = std::string()) {
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"id", "7"},
      {"name", R"("Moth")"},
      {"shopify", R"("moth-shop")"},
      {"gumroad", R"("moth-gum")"},
      {"jinxxy", R"("moth-jx")"},
      {"url", R"("https://store.invalid/moth")"},
      {"platform", "1"},
      {"variants", R"({"shopify":["Quest"]})"},
      {"tags", R"(["content_sex"])"},
  };
  std::string text = "{";
  for (const auto& [name, value] : keys) {
    std::string shown = value;
    if (name == key) {
      if (!replacement) continue;
      shown = *replacement;
    }
    if (text.size() > 1) text += ",";
    text += "\"" + name + "\":" + shown;
  }
  return text + "}";
}

Avatar read(const std::string& text) { return Avatar::fromJson(engine::parseJson(text)); }

TEST(AvatarRecordTest, ReadsEveryField) {
  const Avatar avatar = read(recordText());
  EXPECT_EQ(avatar.id, 7);
  EXPECT_EQ(avatar.name, "Moth");
  EXPECT_EQ(avatar.shopify, "moth-shop");
  EXPECT_EQ(avatar.gumroad, "moth-gum");
  EXPECT_EQ(avatar.jinxxy, "moth-jx");
  EXPECT_EQ(avatar.url, "https://store.invalid/moth");
  EXPECT_EQ(avatar.platform, PlatformType::Android);
  ASSERT_EQ(avatar.variants.size(), 1u);
  EXPECT_EQ(*avatar.variants.find("shopify"), std::vector<std::string>{"Quest"});
  EXPECT_EQ(avatar.tags, std::vector<AvatarTags>{AvatarTags::nsfw});
}

TEST(AvatarRecordTest, ABlankRecordHasTheValuesBeforeReading) {
  const Avatar blank;
  EXPECT_EQ(blank.id, -1);
  EXPECT_EQ(blank.name, "");
  EXPECT_EQ(blank.url, "");
  EXPECT_EQ(blank.platform, PlatformType::PC);
  EXPECT_TRUE(blank.variants.empty());
  EXPECT_TRUE(blank.tags.empty());
}

TEST(AvatarRecordTest, RecordsOfTheWrongShapeAreRefused) {
  struct Case {
    std::string key;
    std::optional<std::string> value;  // nullopt: the key is missing
  };
  const std::vector<Case> cases = {
      {"id", std::nullopt},
      {"id", "null"},
      {"id", R"("7")"},
      {"id", "7.5"},
      {"name", std::nullopt},
      {"name", "null"},
      {"name", "3"},
      {"shopify", std::nullopt},
      {"shopify", "null"},
      {"gumroad", std::nullopt},
      {"gumroad", "false"},
      {"jinxxy", std::nullopt},
      {"jinxxy", "null"},
      {"url", std::nullopt},
      {"url", "null"},
      {"url", "[]"},
      {"platform", std::nullopt},
      {"platform", "null"},
      {"platform", "3"},
      {"platform", "-1"},
      {"platform", R"("PC")"},
      {"platform", "1.5"},
      {"tags", std::nullopt},
      {"tags", "null"},
      {"tags", R"("content_sex")"},
      {"tags", R"(["content_sex",1])"},
      {"tags", "[null]"},
      {"variants", std::nullopt},
      {"variants", "null"},
      {"variants", "[]"},
      {"variants", R"({"gumroad":"default"})"},
      {"variants", R"({"gumroad":[1]})"},
      {"variants", R"({"gumroad":null})"},
  };
  for (const Case& c : cases) {
    const std::string text = recordText(c.key, c.value);
    SCOPED_TRACE(text);
    EXPECT_THROW(read(text), engine::JsonError);
  }
  EXPECT_THROW(read("[]"), engine::JsonError);
  EXPECT_THROW(read("null"), engine::JsonError);
}

TEST(AvatarRecordTest, TagsAreMappedInOrderAndUnknownOnesDropped) {
  struct Case {
    std::string tags;
    std::vector<AvatarTags> read;
  };
  const std::vector<Case> cases = {
      {R"(["content_gore","content_wings","content_sex"])", {AvatarTags::gore, AvatarTags::nsfw}},
      {"[]", {}},
      {R"(["","CONTENT_SEX","content_sex "])", {}},
      {R"(["content_horror","content_horror"])", {AvatarTags::horror, AvatarTags::horror}},
      {R"(["content_adult","content_violence","content_gore","content_horror","content_sex"])",
       {AvatarTags::adultThemes, AvatarTags::graphicViolence, AvatarTags::gore, AvatarTags::horror, AvatarTags::nsfw}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags);
    EXPECT_EQ(read(recordText("tags", c.tags)).tags, c.read);
  }
}

TEST(AvatarRecordTest, StringToTagKnowsTheServicesTexts) {
  const std::vector<std::pair<std::string, AvatarTags>> cases = {
      {"content_sex", AvatarTags::nsfw},
      {"content_adult", AvatarTags::adultThemes},
      {"content_violence", AvatarTags::graphicViolence},
      {"content_gore", AvatarTags::gore},
      {"content_horror", AvatarTags::horror},
      {"", AvatarTags::empty},
      {"nsfw", AvatarTags::empty},
      {"content_Sex", AvatarTags::empty},
  };
  for (const auto& [text, tag] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Avatar::stringToTag(text), tag);
    if (tag != AvatarTags::empty) {
      EXPECT_EQ(tagText(tag), text);
    }
  }
}

TEST(AvatarRecordTest, WritesTheKeysInTheServicesOrder) {
  struct Case {
    std::string name;
    std::string read;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"every variant key kept, in order",
       R"({"id":103,"shopify":"","name":"Cinder Drake","gumroad":"cinder","jinxxy":"cx","url":"u","platform":2,)"
       R"("tags":["content_horror","content_gore"],"variants":{"gumroad":["default"],"patreon":["Tier 1","Tier 2"]}})",
       R"({"id":103,"name":"Cinder Drake","shopify":"","gumroad":"cinder","jinxxy":"cx","url":"u","platform":2,)"
       R"("variants":{"gumroad":["default"],"patreon":["Tier 1","Tier 2"]},"tags":["content_horror","content_gore"]})"},
      {"empty variants and tags",
       R"({"id":1,"shopify":"s","name":"n","gumroad":"g","jinxxy":"j","url":"","platform":0,"tags":[],"variants":{}})",
       R"({"id":1,"name":"n","shopify":"s","gumroad":"g","jinxxy":"j","url":"","platform":0,"variants":{},"tags":[]})"},
      {"unknown tags are not written back, empty lists are",
       R"({"id":5,"shopify":"","name":"Ünïcode ✓","gumroad":"","jinxxy":"","url":"","platform":1,)"
       R"("tags":["content_x","content_adult"],"variants":{"jinxxy":[]}})",
       R"({"id":5,"name":"Ünïcode ✓","shopify":"","gumroad":"","jinxxy":"","url":"","platform":1,)"
       R"("variants":{"jinxxy":[]},"tags":["content_adult"]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::writeJson(read(c.read).toJson()), c.written);
  }
  // Platform 2 reads as Multiplatform and goes back as 2.
  const Avatar multi = read(cases[0].read);
  EXPECT_EQ(multi.platform, PlatformType::Multiplatform);
  EXPECT_EQ(multi.toJson().at("platform"), 2);
}

TEST(AvatarRecordTest, AListIsReadAsAWhole) {
  const std::string good = recordText();
  EXPECT_EQ(Avatar::fromList("[" + good + "," + good + "]").size(), 2u);
  EXPECT_TRUE(Avatar::fromList("[]").empty());
  EXPECT_THROW(Avatar::fromList("[" + good + "," + recordText("url", "null") + "]"), engine::JsonError);
  EXPECT_THROW(Avatar::fromList("{}"), engine::JsonError);
}

class AvatarCallsTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(runToEnd(User::instance().login("demo-creator", "creator-pass-1")), 200);
    standIn_.requestLog().clear();
  }

  std::string session() { return User::instance().session; }
};

TEST_F(AvatarCallsTest, TheRequestsAsData) {
  EXPECT_EQ(Avatar::listRequest(),
            engine::HttpRequest::get(standIn_.apiBase() + "/avatars", {{"x-api-session", session()}}));
  EXPECT_EQ(Avatar::createRequest(),
            engine::HttpRequest::put(standIn_.apiBase() + "/avatars", {{"x-api-session", session()}}));
  Avatar avatar;
  avatar.id = 9;
  EXPECT_EQ(avatar.updateRequest(),
            engine::HttpRequest::post(standIn_.apiBase() + "/avatars",
                                      {{"Content-Type", "application/json"}, {"x-api-session", session()}},
                                      engine::TextBody{R"({"id":9,"name":"","shopify":"","gumroad":"","jinxxy":"",)"
                                                       R"("url":"","platform":0,"variants":{},"tags":[]})"}));
  const engine::Bytes png = {0x89, 'P', 'N', 'G'};
  engine::MultipartBody body;
  body.files.push_back({"thumbnail", "", "image/png", png});
  EXPECT_EQ(Avatar::thumbnailRequest(42, png),
            engine::HttpRequest::post(standIn_.apiBase() + "/portal/upload/thumbnail/42",
                                      {{"x-api-session", session()}}, body));
}

TEST_F(AvatarCallsTest, UploadThumbnailSendsThePictureAndTellsWhetherItWasTaken) {
  const engine::Bytes png = {0x89, 'P', 'N', 'G'};
  injectFault("api", "POST", "/portal/upload/thumbnail/*", 500);
  EXPECT_FALSE(runToEnd(Avatar::uploadThumbnail(101, png)));
  standIn_.faults().clear();
  injectFault("api", "POST", "/portal/upload/thumbnail/*", 200);
  EXPECT_TRUE(runToEnd(Avatar::uploadThumbnail(101, png)));
  const std::vector<standin::RecordedRequest> sent = requestsTo("api");
  ASSERT_EQ(sent.size(), 2u);
  for (const standin::RecordedRequest& request : sent) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/portal/upload/thumbnail/101");
    EXPECT_EQ(request.header("x-api-session"), session());
    EXPECT_NE(request.body.find("name=\"thumbnail\""), std::string::npos);
  }
}

TEST_F(AvatarCallsTest, ListsTheCreatorsRecordsInTheServicesOrder) {
  const std::vector<Avatar> avatars = runToEnd(Avatar::getMyAvatars());
  ASSERT_EQ(avatars.size(), 3u);
  EXPECT_EQ(avatars[0].id, 101);
  EXPECT_EQ(avatars[1].name, "Pixel Moth");
  EXPECT_EQ(avatars[2].platform, PlatformType::Multiplatform);
  EXPECT_EQ(avatars[2].tags, (std::vector<AvatarTags>{AvatarTags::horror, AvatarTags::gore}));
  const standin::RecordedRequest sent = lastRequestTo("api");
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.path, "/avatars");
  EXPECT_EQ(sent.headers.at("x-api-session"), session());
}

TEST_F(AvatarCallsTest, ListingOutcomes) {
  struct Case {
    std::string name;
    int status;
    std::string body;
    bool fails;
  };
  const std::vector<Case> cases = {
      {"unauthorised", 401, R"({"error":"no session"})", false},
      {"server error", 500, "[" + recordText() + "]", false},
      {"a record with a null url", 200, "[" + recordText() + "," + recordText("url", "null") + "]", true},
      {"a platform out of range", 200, "[" + recordText("platform", "3") + "]", true},
      {"an object", 200, "{}", true},
      {"not JSON", 200, "<html>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    injectFault("api", "GET", "/avatars", c.status, c.body);
    if (c.fails) {
      EXPECT_THROW(runToEnd(Avatar::getMyAvatars()), engine::JsonError);
    } else {
      EXPECT_TRUE(runToEnd(Avatar::getMyAvatars()).empty());
    }
  }
  standIn_.faults().clear();
  injectFault("api", "GET", "/avatars", 0, "", true);
  EXPECT_THROW(runToEnd(Avatar::getMyAvatars()), engine::TransportError);
}

TEST_F(AvatarCallsTest, AddAvatarAsksForAnEmptyRecord) {
  EXPECT_TRUE(runToEnd(Avatar::addAvatar()));
  const standin::RecordedRequest sent = lastRequestTo("api");
  EXPECT_EQ(sent.method, "PUT");
  EXPECT_EQ(sent.path, "/avatars");
  EXPECT_EQ(sent.bodySize, 0u);
  EXPECT_EQ(sent.headers.count("content-type"), 0u);
  EXPECT_EQ(sent.headers.at("x-api-session"), session());
  EXPECT_EQ(runToEnd(Avatar::getMyAvatars()).size(), 4u);

  injectFault("api", "PUT", "/avatars", 403);
  EXPECT_FALSE(runToEnd(Avatar::addAvatar()));
  standIn_.faults().clear();
  injectFault("api", "PUT", "/avatars", 0, "", true);
  EXPECT_THROW(runToEnd(Avatar::addAvatar()), engine::TransportError);
}

TEST_F(AvatarCallsTest, UpdateSendsTheWholeRecord) {
  Avatar avatar = runToEnd(Avatar::getMyAvatars())[2];
  avatar.name = "Cinder Drake II";
  avatar.tags.push_back(AvatarTags::nsfw);
  EXPECT_TRUE(runToEnd(avatar.update()));
  const standin::RecordedRequest sent = lastRequestTo("api");
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/avatars");
  EXPECT_EQ(sent.headers.at("content-type"), kJsonOnTheWire);
  EXPECT_EQ(sent.headers.at("x-api-session"), session());
  EXPECT_EQ(sent.body, R"({"id":103,"name":"Cinder Drake II","shopify":"","gumroad":"cinder-drake","jinxxy":"cinder",)"
                       R"("url":"http://127.0.0.1:8793/store/cinder-drake","platform":2,)"
                       R"("variants":{"gumroad":["default"],"jinxxy":["Full"]},)"
                       R"("tags":["content_horror","content_gore","content_sex"]})");
  EXPECT_EQ(runToEnd(Avatar::getMyAvatars())[2], avatar);

  injectFault("api", "POST", "/avatars", 400);
  EXPECT_FALSE(runToEnd(avatar.update()));
}

}  // namespace
}  // namespace vorn::test
