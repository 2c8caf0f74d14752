// VrcRequestTest: the buyer's publish operations with every request seen as
// data. The HTTP client's interceptor records each request and answers it
// from a queue of replies, so nothing reaches the network; a request with
// no reply left fails the test and gets a 599.
//
// The account is signed in with known headers and session; the settings
// point at addresses that exist nowhere.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/constants.h"
#include "app/models/vrchat/vrc_user.h"
#include "engine/net/http_client.h"
#include "engine/state/process_reset.h"
#include "support/pump.h"

namespace vorn::test {

// The content type the client is handed with a JSON body. It goes out as
// given; change it here if the client starts adding the charset itself.
inline constexpr const char* kJsonContentType = "application/json";

inline constexpr const char* kApiBase = "https://api.vorn.test";
inline constexpr const char* kVrcApiBase = "https://vrc.vorn.test/api/1";
inline constexpr const char* kUserAgent = "VornUploader/9.9.9 test@vorn.test";
inline constexpr const char* kCookie = "auth=authcookie_1; Path=/";
inline constexpr const char* kSession = "buyer-session-1";

// The account's headers as every VRChat request carries them (map order).
inline engine::HttpHeaders accountHeaders() { return {{"Cookie", kCookie}, {"User-Agent", kUserAgent}}; }

// ...followed by the JSON content type.
inline engine::HttpHeaders accountJsonHeaders() {
  engine::HttpHeaders headers = accountHeaders();
  headers.emplace_back("Content-Type", kJsonContentType);
  return headers;
}

inline engine::HttpHeaders buyerHeaders() { return {{"Content-Type", kJsonContentType}, {"x-api-session", kSession}}; }

// The body text of a request, or nothing when it has no body at all.
inline std::optional<std::string> bodyOf(const engine::HttpRequest& request) {
  if (std::holds_alternative<engine::NoBody>(request.body)) return std::nullopt;
  return std::get<engine::TextBody>(request.body).text;
}

inline engine::HttpResponse reply(int status, std::string body = "{}") {
  engine::HttpResponse response;
  response.status = status;
  response.headers = {{"content-type", "application/json; charset=utf-8"}};
  response.body.assign(body.begin(), body.end());
  return response;
}

class VrcRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSettings_ = settings();
    Settings pointed = previousSettings_;
    pointed.apiBase = kApiBase;
    pointed.vrcApiBase = kVrcApiBase;
    overrideSettingsForTests(pointed);

    VrcUser& user = VrcUser::instance();
    engine::resetProcessState();
    user.loggedIn = true;
    user.id = "usr_buyer-1";
    user.displayName = "Buyer Ünø";
    user.session = kSession;
    user.headerMap = {{"Cookie", kCookie}, {"User-Agent", kUserAgent}};

    engine::HttpClient::shared().setInterceptor([this](const engine::HttpRequest& request) {
      sent_.push_back(request);
      if (replies_.empty()) {
        ADD_FAILURE() << "unexpected request " << request.method << " " << request.url;
        return std::optional<engine::HttpResponse>(reply(599, "unexpected"));
      }
      engine::HttpResponse next = replies_.front();
      replies_.pop_front();
      return std::optional<engine::HttpResponse>(next);
    });
  }

  void TearDown() override {
    engine::HttpClient::shared().setInterceptor({});
    engine::resetProcessState();
    overrideSettingsForTests(previousSettings_);
  }

  void answer(int status, std::string body = "{}") { replies_.push_back(reply(status, std::move(body))); }

  const std::vector<engine::HttpRequest>& sent() const { return sent_; }
  const engine::HttpRequest& onlyRequest() const {
    static const engine::HttpRequest none;
    EXPECT_EQ(sent_.size(), 1u);
    return sent_.empty() ? none : sent_.back();
  }

  std::vector<engine::HttpRequest> sent_;
  std::deque<engine::HttpResponse> replies_;

 private:
  Settings previousSettings_;
};

}  // namespace vorn::test
