// Injected faults, in process and through the control interface: a status
// with a body, a limited count, a delay before normal handling, a dropped
// connection, and the global delay.
#include <gtest/gtest.h>

#include "stand_in_fixture.h"

namespace vorn::standin::test {
namespace {

using nlohmann::json;

Fault fault(const std::string& method, const std::string& path) {
  Fault f;
  f.method = method;
  f.pathPattern = path;
  return f;
}

TEST_F(StandInTest, StatusFaultAnswersWithItsBodyForItsCountOnly) {
  Fault f = fault("GET", "/vers*");
  f.status = 503;
  f.body = "{\"error\":\"maintenance\"}";
  f.remaining = 2;
  standIn.faults().add(f);
  for (int i = 0; i < 2; ++i) {
    HttpReply reply = client.get(api("/version"));
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.body, "{\"error\":\"maintenance\"}");
  }
  EXPECT_EQ(client.get(api("/version")).status, 200);
  EXPECT_EQ(standIn.faults().faults().front().hits, 2);
}

TEST_F(StandInTest, FaultsMatchOnServiceMethodAndPattern) {
  Fault f = fault("POST", "/api/1/file/*/finish");
  f.service = "vrc";
  f.status = 500;
  standIn.faults().add(f);
  struct Case {
    const char* service;
    const char* method;
    const char* path;
    bool caught;
  };
  const Case cases[] = {
      {"vrc", "POST", "/api/1/file/file_1/1/file/finish", true},
      {"vrc", "PUT", "/api/1/file/file_1/1/file/finish", false},
      {"api", "POST", "/api/1/file/file_1/1/file/finish", false},
      {"vrc", "POST", "/api/1/file/file_1/1/file/start", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Fault probe = f;
    EXPECT_EQ(probe.matches(c.service, c.method, c.path, ""), c.caught);
  }
  EXPECT_TRUE(globMatch("/a/*/c", "/a/b/x/c"));
  EXPECT_TRUE(globMatch("*", ""));
  EXPECT_FALSE(globMatch("/a/*/c", "/a/b/c/d"));
  EXPECT_TRUE(globMatch("/portal/codes?limit=*", "/portal/codes?limit=5"));
}

TEST_F(StandInTest, DelayedRequestIsThenHandledNormallyOrWithTheStatus) {
  Fault slow = fault("GET", "/version");
  slow.delayMs = 30;
  slow.remaining = 1;
  standIn.faults().add(slow);
  HttpReply delayed = client.get(api("/version"));
  EXPECT_EQ(delayed.status, 200);
  EXPECT_EQ(parse(delayed)["version"], "1.1.0");

  Fault slowFailure = fault("", "/link/avatar/*");
  slowFailure.delayMs = 10;
  slowFailure.status = 502;
  standIn.faults().add(slowFailure);
  EXPECT_EQ(client.get(api("/link/avatar/AURO-FREE-0001")).status, 502);
}

TEST_F(StandInTest, DroppedConnectionGivesTheClientATransportFailure) {
  Fault drop = fault("GET", "/discover");
  drop.drop = true;
  drop.remaining = 1;
  standIn.faults().add(drop);
  HttpReply dropped = client.get(api("/discover"));
  EXPECT_EQ(dropped.status, 0);
  EXPECT_FALSE(dropped.transportError.empty());
  EXPECT_EQ(client.get(api("/discover")).status, 200) << "the service keeps going";

  Fault late = fault("GET", "/version");
  late.drop = true;
  late.delayMs = 10;
  standIn.faults().add(late);
  EXPECT_EQ(client.get(api("/version")).status, 0);
}

TEST_F(StandInTest, ARedirectFaultSendsItsLocation) {
  const std::string control = standIn.controlBase();
  const std::string target = standIn.siteBase() + "/download";
  HttpReply added = client.postJson(
      control + "/faults", json({{"path", "/version"}, {"status", 302}, {"location", target}, {"count", 1}}).dump());
  ASSERT_EQ(added.status, 200) << added.body;
  // This test client follows redirects: the reply is the target's.
  HttpReply followed = client.get(api("/version"));
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(standIn.requestLog().requests().back().service, "site");
  EXPECT_EQ(standIn.requestLog().requests().back().path, "/download");
  EXPECT_EQ(parse(client.get(control + "/faults"))["faults"][0]["location"], target);
}

TEST_F(StandInTest, GlobalDelayStillAnswersEveryService) {
  standIn.faults().setGlobalDelayMs(5);
  EXPECT_EQ(client.get(api("/version")).status, 200);
  EXPECT_EQ(client.get(standIn.cdnBase() + "/uploader/avatar/101/thumbnail.png").status, 200);
  EXPECT_EQ(client.get(standIn.siteBase() + "/download").status, 200);
}

TEST_F(StandInTest, ControlInterfaceAddsListsAndClearsFaults) {
  const std::string control = standIn.controlBase();
  HttpReply added = client.postJson(
      control + "/faults",
      json::array({{{"method", "GET"}, {"path", "/version"}, {"status", 418}, {"body", {{"error", "teapot"}}}},
                   {{"path", "/discover"}, {"drop", true}, {"count", 1}}})
          .dump());
  ASSERT_EQ(added.status, 200) << added.body;
  EXPECT_EQ(parse(added)["ids"].size(), 2u);

  HttpReply teapot = client.get(api("/version"));
  EXPECT_EQ(teapot.status, 418);
  EXPECT_EQ(parse(teapot), json({{"error", "teapot"}}));
  EXPECT_EQ(parse(client.get(control + "/faults"))["faults"].size(), 2u);

  // Faults never catch the control interface itself.
  EXPECT_EQ(client.postJson(control + "/faults", "{\"path\":\"*\",\"status\":500}").status, 200);
  EXPECT_EQ(client.get(control + "/faults").status, 200);

  EXPECT_EQ(client.send({"DELETE", control + "/faults", {}, "", ""}).status, 200);
  EXPECT_EQ(client.get(api("/version")).status, 200);

  const std::vector<std::pair<const char*, const char*>> refused = {
      {"{}", "no path"},
      {"{\"path\":\"/x\"}", "does nothing"},
      {"{\"path\":\"/x\",\"status\":42}", "not a status"},
      {"{\"path\":\"/x\",\"status\":500,\"count\":0}", "count below one"},
      {"{\"path\":\"/x\",\"location\":\"http://127.0.0.2/\"}", "location without a status"},
      {"[1]", "not a fault"},
      {"nonsense", "not JSON"},
  };
  for (const auto& [body, what] : refused) {
    SCOPED_TRACE(what);
    EXPECT_EQ(client.postJson(control + "/faults", body).status, 400);
  }
}

TEST_F(StandInTest, ControlInterfaceSetsDelayFillsDiscoveryAndResets) {
  const std::string control = standIn.controlBase();
  ASSERT_EQ(client.postJson(control + "/discovery", "{\"count\":250}").status, 200);
  const json listing = parse(client.get(api("/discover")));
  EXPECT_EQ(listing.size(), 6u + 250u);
  EXPECT_EQ(client
                .get(standIn.cdnBase() + "/uploader/avatar/" + std::to_string(listing.back()["id"].get<int>()) +
                     "/thumbnail.png")
                .status,
            200);

  ASSERT_EQ(client.postJson(control + "/delay", "{\"ms\":3}").status, 200);
  EXPECT_EQ(standIn.faults().globalDelayMs(), 3);

  standIn.state().codes.clear();
  ASSERT_EQ(client.postJson(control + "/reset", "").status, 200);
  EXPECT_EQ(standIn.faults().globalDelayMs(), 0);
  EXPECT_FALSE(standIn.state().codes.empty());
  EXPECT_EQ(parse(client.get(api("/discover"))).size(), 6u);
}

}  // namespace
}  // namespace vorn::standin::test
