// A service that answers a request carrying a credential with a redirect to
// another host: the other host (a second server on 127.0.0.2) receives
// nothing, and the operation ends as for any status other than 200.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "app/models/api/avatar.h"
#include "app/models/vrchat/upload_avatar.h"
#include "app/models/vrchat/vrc_code.h"
#include "support/local_http_server.h"

namespace vorn::test {
namespace {

class RedirectedCredentialsTest : public AccountTest {
 protected:
  // Every request of the kind is sent on to the same path on the other host.
  void redirect(const char* service, const char* method, const char* path, const std::string& to) {
    standin::Fault fault;
    fault.service = service;
    fault.method = method;
    fault.pathPattern = path;
    fault.status = 302;
    fault.location = elsewhere_.url(to);
    standIn_.faults().add(fault);
  }

  LocalHttpServer elsewhere_{"127.0.0.2"};
};

struct Case {
  const char* name;
  std::function<void(AccountTest&)> signIn;
  const char* service;
  const char* method;
  const char* path;
  // Runs the operation and checks that it ended as a refusal.
  std::function<void()> operate;
};

void signInBuyer(AccountTest& test) {
  ASSERT_TRUE(runToEnd(VrcUser::instance().login("buyer-plain", "buyer-pass-4")).second == std::nullopt);
  ASSERT_TRUE(VrcUser::instance().loggedIn);
}

void signInCreator(AccountTest&) { ASSERT_EQ(runToEnd(User::instance().login("demo-creator", "creator-pass-1")), 200); }

TEST_F(RedirectedCredentialsTest, NoCredentialReachesTheOtherHost) {
  const std::vector<Case> cases = {
      {"VRChat sign-in with the password", [](AccountTest&) {}, "vrc", "GET", "/api/1/auth/user",
       [] {
         const VrcUser::LoginResult result = runToEnd(VrcUser::instance().login("buyer-plain", "buyer-pass-4"));
         EXPECT_EQ(result.second, "Something went wrong");
         EXPECT_FALSE(VrcUser::instance().loggedIn);
       }},
      {"VRChat sign-in with the cookie", signInBuyer, "vrc", "GET", "/api/1/auth/user",
       [] {
         VrcUser::instance().headerMap.erase("Authorization");
         ASSERT_EQ(VrcUser::instance().headerMap.count("Cookie"), 1u);
         EXPECT_EQ(runToEnd(VrcUser::instance().login(std::nullopt, std::nullopt)).second, "Something went wrong");
       }},
      {"the buyer's codes", signInBuyer, "api", "POST", "/codes",
       [] { EXPECT_TRUE(runToEnd(VrcCode::myCodes()).empty()); }},
      {"the upload details", signInBuyer, "api", "POST", "/code/upload/*/start",
       [] { EXPECT_FALSE(runToEnd(UploadAvatar::obtainDetails("AURO-REDM-0002")).has_value()); }},
      {"the creator's avatars", signInCreator, "api", "GET", "/avatars",
       [] { EXPECT_TRUE(runToEnd(Avatar::getMyAvatars()).empty()); }},
      {"the creator's account", signInCreator, "api", "GET", "/account",
       [] { EXPECT_FALSE(runToEnd(User::instance().get())); }},
  };
  addPlainBuyer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.faults().clear();
    restart();
    c.signIn(*this);
    if (HasFatalFailure()) return;
    redirect(c.service, c.method, c.path, "/collect");
    c.operate();
    EXPECT_TRUE(elsewhere_.received().empty());
  }
}

}  // namespace
}  // namespace vorn::test
