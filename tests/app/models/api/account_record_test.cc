#include "app/models/api/account_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/models/api/user.h"
#include "engine/json/json_error.h"
#include "engine/json/json_text.h"
#include "engine/state/process_reset.h"

namespace vorn {
namespace {

// A complete record as the service answers "/login"; cases edit one key.
engine::Json goodRecord() {
  return engine::parseJson(R"({"username":"maker","email":"maker@vorn.invalid","account-type":2,"active":true,)"
                           R"("created":"2024-03-01T12:00:00.000Z","gumroad":"g-seller","shopify":"s-shop",)"
                           R"("session":"cs_new","charge":true,"api-key":"vk_key"})");
}

TEST(AccountRecord, ReadsEveryKey) {
  const AccountRecord record = AccountRecord::fromJson(goodRecord());
  EXPECT_EQ(record.username, "maker");
  EXPECT_EQ(record.email, "maker@vorn.invalid");
  EXPECT_EQ(record.accountType, 2);
  EXPECT_TRUE(record.active);
  EXPECT_EQ(record.created, "2024-03-01T12:00:00.000Z");
  EXPECT_EQ(record.gumroad, "g-seller");
  EXPECT_EQ(record.shopify, "s-shop");
  EXPECT_EQ(record.session, "cs_new");
  EXPECT_TRUE(record.charge);
  EXPECT_EQ(record.apiKey, "vk_key");
}

TEST(AccountRecord, RefusesARecordOfAnotherShape) {
  struct Case {
    const char* key;
    engine::Json value;  // null in `missing` cases is replaced by erasing the key
    bool missing;
  };
  const Case cases[] = {
      {"username", nullptr, true},
      {"username", nullptr, false},
      {"username", 5, false},
      {"email", nullptr, true},
      {"email", false, false},
      {"account-type", nullptr, true},
      {"account-type", nullptr, false},
      {"account-type", "1", false},
      {"account-type", 1.5, false},
      {"account-type", true, false},
      {"active", nullptr, true},
      {"active", nullptr, false},
      {"active", "true", false},
      {"active", 1, false},
      {"created", nullptr, true},
      {"created", 1709294400, false},
      {"gumroad", nullptr, true},
      {"gumroad", nullptr, false},
      {"shopify", nullptr, true},
      {"shopify", engine::Json::array(), false},
      {"charge", nullptr, true},
      {"charge", nullptr, false},
      {"charge", "false", false},
      {"api-key", nullptr, true},
      {"api-key", nullptr, false},
      {"api-key", 12, false},
      {"session", 7, false},
      {"session", engine::Json::object(), false},
  };
  for (const Case& c : cases) {
    engine::Json json = goodRecord();
    if (c.missing) {
      json.erase(c.key);
    } else {
      json[c.key] = c.value;
    }
    SCOPED_TRACE(engine::writeJson(json));
    try {
      AccountRecord::fromJson(json);
      ADD_FAILURE() << "read a record with a bad \"" << c.key << "\"";
    } catch (const engine::JsonError& error) {
      EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(AccountRecord::fromJson(engine::Json::array()), engine::JsonError);
  EXPECT_THROW(AccountRecord::fromJson(nullptr), engine::JsonError);
}

TEST(AccountRecord, SessionMayBeAbsentEmptyOrNull) {
  struct Case {
    const char* name;
    std::optional<engine::Json> session;  // nullopt: the key is absent
    std::optional<std::string> read;
  };
  const Case cases[] = {
      {"absent", std::nullopt, std::nullopt},
      {"null", engine::Json(nullptr), std::nullopt},
      {"empty", engine::Json(""), ""},
      {"present", engine::Json("cs_x"), "cs_x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Json json = goodRecord();
    json.erase("session");
    if (c.session) json["session"] = *c.session;
    EXPECT_EQ(AccountRecord::fromJson(json).session, c.read);
  }
}

TEST(UserFromJson, KeepsTheSessionUnlessTheRecordBringsANewOne) {
  struct Case {
    const char* name;
    std::optional<engine::Json> session;
    const char* kept;
  };
  const Case cases[] = {
      {"absent", std::nullopt, "cs_current"},
      {"empty", engine::Json(""), "cs_current"},
      {"present", engine::Json("cs_new"), "cs_new"},
  };
  User& user = User::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::resetProcessState();
    user.session = "cs_current";
    engine::Json json = goodRecord();
    json.erase("session");
    if (c.session) json["session"] = *c.session;
    user.fromJson(json);
    EXPECT_EQ(user.session, c.kept);
    EXPECT_EQ(user.username, "maker");
    EXPECT_EQ(user.apiKey, "vk_key");
    EXPECT_TRUE(user.charge);
    EXPECT_TRUE(user.active);
    EXPECT_FALSE(user.loggedIn);  // reading a record signs nobody in
  }
  engine::resetProcessState();
}

TEST(UserFromJson, ABadRecordChangesNothing) {
  User& user = User::instance();
  engine::resetProcessState();
  user.username = "before";
  user.session = "cs_current";
  engine::Json json = goodRecord();
  json["api-key"] = nullptr;
  EXPECT_THROW(user.fromJson(json), engine::JsonError);
  EXPECT_EQ(user.username, "before");
  EXPECT_EQ(user.session, "cs_current");
  EXPECT_EQ(user.apiKey, "");
  engine::resetProcessState();
}

}  // namespace
}  // namespace vorn
