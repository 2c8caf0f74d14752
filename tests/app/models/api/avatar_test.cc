#include "app/models/api/avatar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "engine/json/json_error.h"
#include "engine/net/transport_error.h"

namespace vorn::test {
namespace {

class AvatarDiscoverTest : public AccountTest {
 protected:
  std::vector<standin::RecordedRequest> discoverRequests() {
    std::vector<standin::RecordedRequest> found;
    for (const standin::RecordedRequest& request : requestsTo("api")) {
      if (request.path == "/discover") found.push_back(request);
    }
    return found;
  }
};

TEST_F(AvatarDiscoverTest, TheRequestIsAPlainGetWithAnOptionalRandomFlag) {
  struct Case {
    bool random;
    std::string url;
    std::string query;
  };
  const std::vector<Case> cases = {{false, standIn_.apiBase() + "/discover", ""},
                                   {true, standIn_.apiBase() + "/discover?random", "random"}};
  // Signed in or not, nothing of the accounts goes along.
  User::instance().session = "creator-session-token";
  VrcUser::instance().session = "buyer-session-token";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const engine::HttpRequest request = Avatar::discoverRequest(c.random);
    EXPECT_EQ(request, engine::HttpRequest::get(c.url));
    EXPECT_TRUE(request.headers.empty());

    runToEnd(Avatar::discover(c.random));
    const standin::RecordedRequest sent = discoverRequests().back();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query, c.query);
    for (const char* header : {"x-api-session", "cookie", "authorization", "user-agent", "content-type"}) {
      EXPECT_EQ(sent.headers.count(header), 0u) << header;
    }
  }
}

TEST_F(AvatarDiscoverTest, TheListingComesInTheServicesOrder) {
  const std::vector<Avatar::DiscoveryEntry> entries = runToEnd(Avatar::discover(false));
  // The seed: its public records first, then the other makers' entries.
  std::vector<std::string> names;
  for (const Avatar::DiscoveryEntry& entry : entries) names.push_back(entry.name.value_or("<none>"));
  EXPECT_EQ(names, (std::vector<std::string>{"Aurora Fox", "Cinder Drake", "Lumen Cat", "Harbor Golem", "Moss Sprite",
                                             "Nameless Wisp"}));
  EXPECT_EQ(entries[0].id, 101);
  EXPECT_FALSE(entries[5].url.has_value());
}

TEST_F(AvatarDiscoverTest, AnEntryKeepsWhatACardCanUse) {
  using Entry = Avatar::DiscoveryEntry;
  injectFault("api", "GET", "/discover", 200,
              R"([{"id":7,"name":"A","url":"https://store.example/a","creator":"x","tags":[1,2]},)"
              R"({"id":"7","name":3,"url":5},)"
              R"({"id":18446744073709551615,"name":null,"url":null},)"
              R"({"id":-2,"url":""},)"
              R"({"id":2.5}])");
  EXPECT_EQ(runToEnd(Avatar::discover(false)), (std::vector<Entry>{Entry{"A", 7, "https://store.example/a"}, Entry{},
                                                                   Entry{}, Entry{std::nullopt, -2, ""}, Entry{}}));
}

TEST_F(AvatarDiscoverTest, RepliesAndTheirOutcomes) {
  struct Case {
    std::string name;
    int status;
    std::string body;
    bool fails;
    std::size_t count;
  };
  const std::vector<Case> cases = {
      {"empty array", 200, "[]", false, 0},
      {"objects of any shape", 200, R"([{"name":"A","id":1,"url":null},{"other":true}])", false, 2},
      {"server error", 500, R"({"error":"down"})", false, 0},
      {"not found", 404, "", false, 0},
      {"unauthorised", 401, "[]", false, 0},
      {"an object, not an array", 200, R"({"avatars":[]})", true, 0},
      {"an array holding a number", 200, R"([{"name":"A","id":1},3])", true, 0},
      {"an array holding null", 200, R"([null])", true, 0},
      {"not JSON", 200, "<html>", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    injectFault("api", "GET", "/discover", c.status, c.body);
    if (c.fails) {
      EXPECT_THROW(runToEnd(Avatar::discover(false)), engine::JsonError);
    } else {
      EXPECT_EQ(runToEnd(Avatar::discover(false)).size(), c.count);
    }
  }
  standIn_.faults().clear();
  injectFault("api", "GET", "/discover", 0, "", true);
  EXPECT_THROW(runToEnd(Avatar::discover(true)), engine::TransportError);
}

}  // namespace
}  // namespace vorn::test
