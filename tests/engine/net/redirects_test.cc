// Redirects: which replies lead where, and that a credential never reaches
// another host — a redirect to a second server on another loopback address
// receives nothing from a request that carries one.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/net/redirect_rule.h"
#include "support/local_http_server.h"
#include "support/pump.h"

namespace vorn::engine {
namespace {

using test::LocalHttpServer;
using test::ReceivedRequest;
using test::runToEnd;

TEST(RedirectRuleTest, TargetsFollowTheStatusTheLocationAndTheScheme) {
  struct Case {
    const char* from;
    int status;
    std::optional<std::string> location;
    std::optional<std::string> target;
  };
  const std::vector<Case> cases = {
      {"http://cdn.test/a/b.png", 302, "http://other.test/c.png", "http://other.test/c.png"},
      {"http://cdn.test/a/b.png", 301, "/c/d.png?x=1", "http://cdn.test/c/d.png?x=1"},
      {"http://cdn.test/a/b.png", 303, "d.png", "http://cdn.test/a/d.png"},
      {"http://cdn.test/a/b.png", 307, "//store.test/e%2Ff.png", "http://store.test/e%2Ff.png"},
      {"https://cdn.test/a.png", 308, "https://store.test/a.png#part", "https://store.test/a.png"},
      {"http://cdn.test/a.png", 302, "https://store.test/a.png", "https://store.test/a.png"},
      // Never from https to http, nor to anything but http(s).
      {"https://cdn.test/a.png", 302, "http://store.test/a.png", std::nullopt},
      {"http://cdn.test/a.png", 302, "file:///etc/passwd", std::nullopt},
      {"http://cdn.test/a.png", 302, "ftp://store.test/a.png", std::nullopt},
      {"http://cdn.test/a.png", 302, "http://user:secret@store.test/a.png", std::nullopt},
      // Not a redirect, or one without a place to go.
      {"http://cdn.test/a.png", 200, "http://store.test/a.png", std::nullopt},
      {"http://cdn.test/a.png", 300, "http://store.test/a.png", std::nullopt},
      {"http://cdn.test/a.png", 304, "http://store.test/a.png", std::nullopt},
      {"http://cdn.test/a.png", 302, std::nullopt, std::nullopt},
      {"http://cdn.test/a.png", 302, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.status) + " " + c.location.value_or("(none)"));
    EXPECT_EQ(redirectTarget(c.from, c.status, c.location), c.target);
  }
}

TEST(RedirectRuleTest, OnlyACredentialFreeGetThatAllowsItMayFollow) {
  struct Case {
    const char* name;
    HttpRequest request;
    bool credential;
    bool follows;
  };
  auto allowing = [](HttpRequest request) {
    request.redirectsAllowed = 3;
    return request;
  };
  const std::string url = "http://cdn.test/uploader/avatar/1/thumbnail.png";
  const std::vector<Case> cases = {
      {"plain get", allowing(HttpRequest::get(url)), false, true},
      {"plain get, not allowed", HttpRequest::get(url), false, false},
      {"post", allowing(HttpRequest::post(url)), false, false},
      {"basic authorization", allowing(HttpRequest::get(url, {{"Authorization", "Basic Zm94OnBhc3M="}})), true, false},
      {"cookie", allowing(HttpRequest::get(url, {{"cookie", "auth=authcookie_1"}})), true, false},
      {"service session", allowing(HttpRequest::get(url, {{"X-Api-Session", "s"}})), true, false},
      {"api key", allowing(HttpRequest::get(url, {{"x-api-key", "k"}})), true, false},
      {"proxy authorization", allowing(HttpRequest::get(url, {{"Proxy-Authorization", "Basic eA=="}})), true, false},
      {"user in the address", allowing(HttpRequest::get("http://fox:pass@cdn.test/a.png")), true, false},
      {"harmless header", allowing(HttpRequest::get(url, {{"User-Agent", "VornUploader/1.0.0"}})), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(carriesCredential(c.request), c.credential);
    EXPECT_EQ(mayFollowRedirects(c.request), c.follows);
  }
}

// The service on 127.0.0.1 redirects everything to another host, 127.0.0.2,
// which records what reaches it.
class RedirectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service_.respond([this](SoupServerMessage* message, const ReceivedRequest& request) {
      soup_message_headers_append(soup_server_message_get_response_headers(message), "Location",
                                  elsewhere_.url(request.path).c_str());
      LocalHttpServer::reply(message, status_, "application/json", "{\"moved\":true}");
    });
  }

  int status_ = 302;
  LocalHttpServer service_;
  LocalHttpServer elsewhere_{"127.0.0.2"};
  HttpClient client_;
};

TEST_F(RedirectTest, ARequestWithACredentialGetsTheRedirectAsItsReply) {
  const std::vector<HttpRequest> requests = {
      HttpRequest::get(service_.url("/auth/user"), {{"Authorization", "Basic Zm94OnBhc3M="}}),
      HttpRequest::get(service_.url("/auth/user"), {{"Cookie", "auth=authcookie_1"}}),
      HttpRequest::post(service_.url("/codes"), {{"x-api-session", "buyer-session"}}),
      HttpRequest::get(service_.url("/avatars"), {{"x-api-session", "creator-session"}}),
      HttpRequest::put(service_.url("/file/f/1/file/finish"), {{"Cookie", "auth=1"}}),
  };
  for (int status : {301, 302, 303, 307, 308}) {
    status_ = status;
    for (HttpRequest request : requests) {
      SCOPED_TRACE(std::to_string(status) + " " + request.method + " " + request.url);
      request.redirectsAllowed = 3;  // even when asked to, a credential never follows
      const HttpResponse response = runToEnd(client_.send(request));
      EXPECT_EQ(response.status, status);
      EXPECT_EQ(response.text(), "{\"moved\":true}");
    }
  }
  EXPECT_TRUE(elsewhere_.received().empty());
}

TEST_F(RedirectTest, ARequestThatDoesNotAllowRedirectsFollowsNone) {
  const HttpResponse response = runToEnd(client_.send(HttpRequest::get(service_.url("/discover"))));
  EXPECT_EQ(response.status, 302);
  EXPECT_TRUE(elsewhere_.received().empty());
}

TEST_F(RedirectTest, AThumbnailFollowsToAnotherHostWithNothingOfTheUsers) {
  HttpRequest thumbnail = HttpRequest::get(service_.url("/uploader/avatar/7/thumbnail.png"));
  thumbnail.redirectsAllowed = 3;
  const HttpResponse response = runToEnd(client_.send(thumbnail));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.text(), "ok");
  ASSERT_EQ(elsewhere_.received().size(), 1u);
  const ReceivedRequest& arrived = elsewhere_.received()[0];
  EXPECT_EQ(arrived.method, "GET");
  EXPECT_EQ(arrived.path, "/uploader/avatar/7/thumbnail.png");
  for (const char* name : {"Authorization", "Cookie", "x-api-session", "x-api-key"}) {
    EXPECT_EQ(arrived.count(name), 0) << name;
  }
}

TEST_F(RedirectTest, AChainLongerThanAllowedEndsWithItsLastRedirect) {
  // The second host redirects back, for ever.
  elsewhere_.respond([this](SoupServerMessage* message, const ReceivedRequest& request) {
    soup_message_headers_append(soup_server_message_get_response_headers(message), "Location",
                                service_.url(request.path).c_str());
    LocalHttpServer::reply(message, 302, "text/plain", "");
  });
  HttpRequest thumbnail = HttpRequest::get(service_.url("/thumbnail.png"));
  thumbnail.redirectsAllowed = 3;
  EXPECT_EQ(runToEnd(client_.send(thumbnail)).status, 302);
  EXPECT_EQ(service_.received().size() + elsewhere_.received().size(), 4u);
}

}  // namespace
}  // namespace vorn::engine
