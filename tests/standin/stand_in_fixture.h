// A started StandIn on free ports with a client, and the sign-ins that most
// tests begin with, done over HTTP as the app does them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "http_test_client.h"
#include "stand_in.h"

namespace vorn::standin::test {

inline constexpr const char* kUserAgent = "VornUploader/1.0.0 support@vorn.invalid";
inline constexpr const char* kCreator = "demo-creator";
inline constexpr const char* kCreatorPassword = "creator-pass-1";
inline constexpr const char* kCreatorApiKey = "vk_demo_4f1c2e9a7b3d4c5e8f60718293a4b5c6";

struct Buyer {
  std::string cookie;   // the Set-Cookie value, sent back whole as "Cookie"
  nlohmann::json user;  // VRChat's user record
  std::string session;  // the uploader service's buyer session
};

class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override;

  std::string api(const std::string& path) const { return standIn.apiBase() + path; }
  std::string vrc(const std::string& path) const { return standIn.vrcApiBase() + path; }

  std::map<std::string, std::string> vrcHeaders(const Buyer& buyer) const {
    return {{"User-Agent", kUserAgent}, {"Cookie", buyer.cookie}};
  }

  // Sign-in with credentials, the two-factor code when one is asked for
  // (empty code: the account has none), a sign-in with the cookie alone,
  // then the buyer session. Fails the test on any unexpected answer.
  Buyer signInBuyer(const std::string& username, const std::string& password, const std::string& code);
  std::string signInCreator();

  StandIn standIn;
  HttpTestClient client;
};

nlohmann::json parse(const HttpReply& reply);
std::string basicAuth(const std::string& username, const std::string& password);

}  // namespace vorn::standin::test
