// The creator's calls and the public ones, checked for the shapes the app's
// strict readers expect.
#include <gtest/gtest.h>

#include <set>

#include "asset_generator.h"
#include "stand_in_fixture.h"

namespace vorn::standin::test {
namespace {

using nlohmann::json;

class CreatorPortalTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    session = signInCreator();
  }
  std::map<std::string, std::string> auth() const { return {{"x-api-session", session}}; }
  std::string session;
};

TEST_F(CreatorPortalTest, AvatarRecordsListCreateAndSave) {
  HttpReply listed = client.get(api("/avatars"), auth());
  ASSERT_EQ(listed.status, 200);
  json avatars = parse(listed);
  ASSERT_EQ(avatars.size(), 3u) << "only the creator's own records";
  for (const json& a : avatars) {
    EXPECT_TRUE(a["id"].is_number_integer());
    for (const char* key : {"name", "shopify", "gumroad", "jinxxy", "url"}) EXPECT_TRUE(a[key].is_string()) << key;
    EXPECT_TRUE(a["platform"].is_number_integer());
    EXPECT_TRUE(a["variants"].is_object());
    EXPECT_TRUE(a["tags"].is_array());
  }

  ASSERT_EQ(client.send({"PUT", api("/avatars"), auth(), "", ""}).status, 200);
  avatars = parse(client.get(api("/avatars"), auth()));
  ASSERT_EQ(avatars.size(), 4u);
  json fresh = avatars.back();
  fresh["name"] = "Renamed";
  fresh["platform"] = 2;
  fresh["variants"] = {{"gumroad", {"default"}}, {"custom", {"a", "b"}}};
  fresh["tags"] = {"content_gore", "unknown_tag"};
  ASSERT_EQ(client.send({"POST", api("/avatars"), auth(), fresh.dump(), "application/json"}).status, 200);
  const json saved = parse(client.get(api("/avatars"), auth())).back();
  EXPECT_EQ(saved.dump(), fresh.dump()) << "kept as sent, key order included";
}

TEST_F(CreatorPortalTest, CodesComeInBothFormsWithinTheLimit) {
  const json all = parse(client.get(api("/portal/codes?limit=0"), auth()));
  ASSERT_EQ(all.size(), 3u);
  std::set<std::string> forms;
  for (const json& avatar : all) {
    EXPECT_TRUE(avatar["id"].is_number_integer());
    EXPECT_TRUE(avatar["name"].is_string());
    EXPECT_EQ(avatar["count"].get<size_t>(), avatar["codes"].size());
    for (const json& code : avatar["codes"]) {
      const json& flat = code.contains("avatar") ? code["code"] : code;
      forms.insert(code.contains("avatar") ? "nested" : "flat");
      EXPECT_TRUE(flat["id"].is_number_integer());
      EXPECT_TRUE(flat["code"].is_string());
      EXPECT_TRUE(flat["created"].is_string());
      EXPECT_TRUE(flat["used"].is_boolean());
      EXPECT_TRUE(flat["user"].is_string());
    }
  }
  EXPECT_EQ(forms, (std::set<std::string>{"flat", "nested"}));

  const json limited = parse(client.get(api("/portal/codes?limit=1"), auth()));
  for (const json& avatar : limited) EXPECT_LE(avatar["codes"].size(), 1u);
  EXPECT_EQ(limited[2]["count"], all[2]["count"]) << "count is the whole number";
}

TEST_F(CreatorPortalTest, GenerateLookupMarkAndReset) {
  HttpReply generated = client.get(api(std::string("/generate/") + kCreatorApiKey + "/102"));
  ASSERT_EQ(generated.status, 200);
  const std::string code = parse(generated)["code"];
  EXPECT_EQ(client.get(api(std::string("/generate/") + kCreatorApiKey + "/201")).status, 404) << "not theirs";

  HttpReply looked = client.get(api("/portal/code/" + code), auth());
  ASSERT_EQ(looked.status, 200);
  json nested = parse(looked);
  EXPECT_EQ(nested["code"]["code"], code);
  EXPECT_EQ(nested["code"]["used"], false);
  EXPECT_EQ(nested["avatar"]["name"], "Pixel Moth");

  const int64_t id = nested["code"]["id"];
  auto post = [&](const json& body) {
    return client.send({"POST", api("/portal/codes"), auth(), body.dump(), "text/plain; charset=utf-8"}).status;
  };
  ASSERT_EQ(post({{"id", id}, {"use", true}}), 200);
  EXPECT_TRUE(standIn.state().codeByText(code)->used);
  ASSERT_EQ(post({{"id", id}, {"reset", true}}), 200);
  EXPECT_FALSE(standIn.state().codeByText(code)->used);
  ASSERT_EQ(post({{"id", id}, {"use", true}}), 200);
  ASSERT_EQ(post({{"reset-avatar", 102}}), 200);
  EXPECT_FALSE(standIn.state().codeByText(code)->used);
  EXPECT_EQ(post({{"reset-avatar", 201}}), 404);
  EXPECT_EQ(client.get(api("/portal/code/LUMN-FREE-0008"), auth()).status, 404) << "another creator's code";
}

TEST_F(CreatorPortalTest, UploadedThumbnailReplacesTheCdnPicture) {
  const std::string address = standIn.cdnBase() + "/uploader/avatar/102/thumbnail.png?timestamp=1";
  const HttpReply before = client.get(address);
  ASSERT_EQ(before.status, 200);
  EXPECT_EQ(before.header("content-type"), "image/png");
  int width = 0, height = 0;
  ASSERT_TRUE(asset_generator::pngSize(before.body, width, height));
  EXPECT_EQ(width, 1200);
  EXPECT_EQ(height, 900);

  auto upload = [&](const std::string& png) {
    const std::string boundary = "vornboundary";
    const std::string body =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"thumbnail\"\r\nContent-Type: image/png\r\n\r\n" +
        png + "\r\n--" + boundary + "--\r\n";
    return client.send(
        {"POST", api("/portal/upload/thumbnail/102"), auth(), body, "multipart/form-data; boundary=" + boundary});
  };
  const std::string replacement = asset_generator::thumbnailPng("New", 0x000000, 0xffffff);
  ASSERT_EQ(upload(replacement).status, 200);
  EXPECT_EQ(client.get(address).body, replacement);
  EXPECT_EQ(upload("not a png").status, 400);
  EXPECT_EQ(client.get(address).body, replacement);
}

TEST_F(CreatorPortalTest, PublicCallsAndThePackage) {
  HttpReply sdk = client.get(api("/sdk/download/latest"), auth());
  ASSERT_EQ(sdk.status, 200);
  EXPECT_EQ(sdk.body, standIn.state().sdkPackage);
  EXPECT_EQ(parse(client.get(api("/version")))["version"], "1.1.0");

  const json summary = parse(client.get(api("/link/avatar/DRAK-REDM-0004")));
  EXPECT_EQ(summary["avatar"]["creator"], "demo-creator");
  EXPECT_EQ(summary["avatar"]["id"], 103);
  EXPECT_EQ(client.get(api("/link/avatar/NOPE")).status, 404);

  const json ordered = parse(client.get(api("/discover")));
  const json shuffled = parse(client.get(api("/discover?random")));
  std::multiset<int> a, b;
  for (const json& e : ordered) {
    EXPECT_TRUE(e["name"].is_string());
    a.insert(e["id"].get<int>());
  }
  for (const json& e : shuffled) b.insert(e["id"].get<int>());
  EXPECT_EQ(a, b) << "the same entries, in any order";
}

}  // namespace
}  // namespace vorn::standin::test
