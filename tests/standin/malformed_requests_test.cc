// Untrusted bodies and odd paths: each gets a 4xx with a short JSON error,
// and the services keep answering afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stand_in_fixture.h"

namespace vorn::standin::test {
namespace {

using nlohmann::json;

// Who signs the request. creator and buyer both travel in x-api-session and differ in whose
// session it is; vrchat uses the buyer's vrc headers instead, and none sends no headers at all.
enum class Auth { none, creator, buyer, vrchat };

// One row of the table: a complete request and the status it must get. The path is appended
// directly to the service's base address, so it starts with a slash, and an empty contentType
// sends no Content-Type.
struct Malformed {
  const char* what;
  const char* service;  // "api" or "vrc"
  const char* method;
  std::string path;
  std::string body;
  const char* contentType;
  Auth auth;
  int status;
};

// Signs in a creator and a buyer before each test, so a row can pick its identity by enum value
// and the test body needs no login steps of its own.
class MalformedRequests : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    creator = signInCreator();
    buyer = signInBuyer("buyer-email", "buyer-pass-1", "123456");
  }

  HttpReply send(const Malformed& m) {
    std::map<std::string, std::string> headers;
    if (m.auth == Auth::creator) headers["x-api-session"] = creator;
    if (m.auth == Auth::buyer) headers["x-api-session"] = buyer.session;
    if (m.auth == Auth::vrchat) headers = vrcHeaders(buyer);
    // Any service word other than "api" selects the vrc base, so a new row must spell "api"
    // exactly to reach the first service.
    const std::string base = std::string(m.service) == "api" ? standIn.apiBase() : standIn.vrcApiBase();
    return client.send({m.method, base + m.path, headers, m.body, m.contentType});
  }

  std::string creator;
  Buyer buyer;
};

TEST_F(MalformedRequests, AnswerFourHundredsWithAJsonError) {
  // 5000 levels of nesting in only 5000 bytes: far too small to trip the size limit, so the
  // expected answer is 400 and not 413.
  const std::string deep(5000, '[');
  // 2 << 20 is 2,097,152 bytes, twice the 1 MiB named in the row. Blanks alone are not valid JSON
  // either, so a 400 here instead of 413 would mean that the size check did not come first.
  const std::string big(2 << 20, ' ');
  // The expected status also pins down which check wins. The relay row sends the broken body "{"
  // and still wants 404, so the avatar lookup has to come before parsing. The session row with
  // "{}" as text/plain wants 415, so there the content type is judged before the missing keys.
  // Keep the rest of a new row valid, or its status may come from a different check.
  const std::vector<Malformed> cases = {
      {"session: not JSON", "api", "POST", "/session", "{id:", "application/json", Auth::none, 400},
      {"session: array", "api", "POST", "/session", "[]", "application/json", Auth::none, 400},
      {"session: missing key", "api", "POST", "/session", "{\"id\":\"u\",\"username\":\"n\"}", "application/json",
       Auth::none, 400},
      {"session: wrong type", "api", "POST", "/session", "{\"id\":1,\"username\":\"n\",\"displayName\":\"d\"}",
       "application/json", Auth::none, 400},
      {"session: null", "api", "POST", "/session", "{\"id\":null,\"username\":\"n\",\"displayName\":\"d\"}",
       "application/json", Auth::none, 400},
      {"session: not JSON content", "api", "POST", "/session", "{}", "text/plain", Auth::none, 415},
      {"session: nested too deep", "api", "POST", "/session", deep, "application/json", Auth::none, 400},
      {"session: over 1 MiB", "api", "POST", "/session", big, "application/json", Auth::none, 413},
      {"login: password number", "api", "POST", "/login", "{\"username\":\"demo-creator\",\"password\":1}",
       "application/json", Auth::none, 400},
      {"account: charge text", "api", "POST", "/account", "{\"charge\":\"yes\"}", "application/json", Auth::creator,
       400},
      {"avatars: platform 3", "api", "POST", "/avatars",
       "{\"id\":101,\"name\":\"n\",\"shopify\":\"\",\"gumroad\":\"\",\"jinxxy\":\"\",\"url\":\"\",\"platform\":3,"
       "\"variants\":{},\"tags\":[]}",
       "application/json", Auth::creator, 400},
      {"avatars: variants of numbers", "api", "POST", "/avatars",
       "{\"id\":101,\"name\":\"n\",\"shopify\":\"\",\"gumroad\":\"\",\"jinxxy\":\"\",\"url\":\"\",\"platform\":0,"
       "\"variants\":{\"gumroad\":[1]},\"tags\":[]}",
       "application/json", Auth::creator, 400},
      {"avatars: someone else's", "api", "POST", "/avatars",
       "{\"id\":201,\"name\":\"n\",\"shopify\":\"\",\"gumroad\":\"\",\"jinxxy\":\"\",\"url\":\"\",\"platform\":0,"
       "\"variants\":{},\"tags\":[]}",
       "application/json", Auth::creator, 404},
      {"codes: no command", "api", "POST", "/portal/codes", "{\"id\":1}", "text/plain", Auth::creator, 400},
      {"codes: limit not a number", "api", "GET", "/portal/codes?limit=lots", "", "", Auth::creator, 400},
      {"thumbnail: not multipart", "api", "POST", "/portal/upload/thumbnail/101", "png", "image/png", Auth::creator,
       400},
      {"thumbnail: bad id", "api", "POST", "/portal/upload/thumbnail/1x", "", "", Auth::creator, 400},
      {"generate: bad key", "api", "GET", "/generate/vk_wrong/101", "", "", Auth::none, 401},
      {"relay: unknown avatar", "api", "POST", "/upload/avtr_x", "{", "application/json", Auth::buyer, 404},
      {"path: not UTF-8", "api", "GET", "/link/avatar/%C3%28", "", "", Auth::none, 404},
      {"path: unknown", "api", "GET", "/../../etc/passwd", "", "", Auth::none, 404},
      {"path: wrong method", "api", "DELETE", "/avatars", "", "", Auth::creator, 404},
      {"vrc: unknown path", "vrc", "GET", "/nothing/here", "", "", Auth::vrchat, 404},
      {"file: unknown mime type", "vrc", "POST", "/file",
       "{\"name\":\"x\",\"mimeType\":\"text/html\",\"extension\":\".html\"}", "application/json", Auth::vrchat, 400},
      {"file: missing name", "vrc", "POST", "/file", "{\"mimeType\":\"image/png\",\"extension\":\".png\"}",
       "application/json", Auth::vrchat, 400},
      {"file: unknown record", "vrc", "POST", "/file/file_missing",
       "{\"signatureMd5\":\"\",\"signatureSizeInBytes\":1,\"fileMd5\":\"\",\"fileSizeInBytes\":1}", "application/json",
       Auth::vrchat, 404},
      {"avatar: no body", "vrc", "POST", "/avatars", "", "", Auth::vrchat, 400},
      {"avatar: update unknown", "vrc", "PUT", "/avatars/avtr_missing", "{}", "application/json", Auth::vrchat, 404},
      {"verify: JSON instead of form", "vrc", "POST", "/auth/twofactorauth/emailotp/verify", "{\"code\":\"123456\"}",
       "application/json", Auth::vrchat, 415},
      {"verify: no code", "vrc", "POST", "/auth/twofactorauth/emailotp/verify", "other=1",
       "application/x-www-form-urlencoded", Auth::vrchat, 400},
  };
  for (const Malformed& m : cases) {
    // The rows share the same assertions, so this label is what tells a reader of a failure which
    // row it was.
    SCOPED_TRACE(m.what);
    HttpReply reply = send(m);
    EXPECT_EQ(reply.status, m.status) << reply.body;
    // With exceptions switched off, a reply that is not JSON becomes a discarded value, which
    // is_object reports as false.
    const json body = json::parse(reply.body, nullptr, false);
    // This has to stop the test, because indexing a value that is not an object by key throws. The
    // remaining rows are then not run.
    ASSERT_TRUE(body.is_object()) << reply.body;
    EXPECT_TRUE(body["error"].is_string());
  }
  // One good request to each service after the bad ones. The second uses the buyer's headers, so
  // it also shows that the sign-in outlived the rejected verify requests.
  EXPECT_EQ(client.get(api("/version")).status, 200);
  EXPECT_EQ(client.get(vrc("/auth/user"), vrcHeaders(buyer)).status, 200);
}

// Each row takes a valid version declaration and spoils one field: a three-letter digest, a size
// of 0, a size of -4, or the size 1 written as text. The other fields stay valid, so a 400 can be
// put down to the spoiled one.
TEST_F(MalformedRequests, FileVersionsRefuseDigestsAndSizesThatCannotBeRight) {
  HttpReply created =
      client.send({"POST", vrc("/file"), vrcHeaders(buyer),
                   "{\"name\":\"x\",\"mimeType\":\"image/png\",\"extension\":\".png\"}", "application/json"});
  // Stops here on failure, since the id read next is part of the address used by every row.
  ASSERT_EQ(created.status, 200);
  const std::string id = parse(created)["id"];
  const std::string md5 = "1B2M2Y8AsgTpgAmY7PhCfg==";
  const std::vector<std::pair<json, const char*>> cases = {
      {{{"signatureMd5", md5}, {"signatureSizeInBytes", 1}, {"fileMd5", "abc"}, {"fileSizeInBytes", 1}}, "short md5"},
      {{{"signatureMd5", md5}, {"signatureSizeInBytes", 0}, {"fileMd5", md5}, {"fileSizeInBytes", 1}}, "empty part"},
      {{{"signatureMd5", md5}, {"signatureSizeInBytes", 1}, {"fileMd5", md5}, {"fileSizeInBytes", -4}}, "negative"},
      {{{"signatureMd5", md5}, {"signatureSizeInBytes", "1"}, {"fileMd5", md5}, {"fileSizeInBytes", 1}}, "text size"},
  };
  for (const auto& [body, what] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(client.send({"POST", vrc("/file/" + id), vrcHeaders(buyer), body.dump(), "application/json"}).status,
              400);
  }
  // A new file record already holds one version, and an accepted declaration adds a second. Still
  // finding 1 shows that none of the four refused requests left a half-made version behind.
  EXPECT_EQ(standIn.state().fileById(id)->versions.size(), 1u);
}

}  // namespace
}  // namespace vorn::standin::test
