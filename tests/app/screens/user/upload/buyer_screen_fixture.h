// BuyerScreenTest: the buyer's pages against the stand-in, with the plain
// buyer (no two-factor verification) and codes made for the case at hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/models/vrchat/vrc_code.h"
#include "app/models/vrchat/vrc_code_state.h"
#include "app/screens/screen_test_fixture.h"
#include "code_record.h"
#include "engine/net/http_client.h"
#include "engine/net/soup/soup_transport.h"
#include "fault.h"
#include "support/session_traffic.h"

namespace vorn::test {

// What the publish and quick-upload pages say when the avatar summary is refused.
inline constexpr const char* kNoDetails = "Failed to obtain avatar details";

class BuyerScreenTest : public ScreenTest {
 public:
  // Who holds a code the case adds.
  enum class Holder { nobody, buyer, someoneElse };

 protected:
  // The VRChat id of ScreenTest's plain buyer.
  static constexpr const char* kBuyerId = "usr_plain-0004";
  // Seed avatars of the demo creator: a PC one and a multiplatform one.
  static constexpr std::int64_t kAurora = 101;
  static constexpr const char* kAuroraName = "Aurora Fox";
  static constexpr std::int64_t kDrake = 103;
  static constexpr const char* kDrakeName = "Cinder Drake";

  // A code of `avatar`: free, redeemed by the plain buyer, or by another one.
  standin::CodeRecord& addCode(const std::string& text, std::int64_t avatar, Holder holder = Holder::nobody,
                               bool used = false) {
    standin::CodeRecord code;
    code.id = standIn_.state().nextCodeId++;
    code.code = text;
    code.avatarId = avatar;
    code.created = "2024-06-01T10:00:00.000Z";
    code.used = used;
    if (holder == Holder::buyer) code.redeemedBy = kBuyerId;
    if (holder == Holder::someoneElse) code.redeemedBy = "usr_5b0f6a1e-2c3d-4e5f-8a9b-000000000001";
    standIn_.state().codes.push_back(code);
    return standIn_.state().codes.back();
  }

  // The buyer's code as the service lists it.
  VrcCode listed(const std::string& text) {
    for (VrcCode& code : runToEnd(VrcCode::myCodes())) {
      if (code.code == text) return code;
    }
    throw std::runtime_error("the buyer has no code " + text);
  }

  // How many requests of one method and path the uploader service received.
  std::size_t apiCalls(const std::string& method, const std::string& path) {
    return requestsTo("api", method, path).size();
  }

  // Holds every matching request until releaseHeld(), then handles it
  // normally, so a page can be left or covered while it is under way.
  void holdRequests(const std::string& method, const std::string& path) {
    standin::Fault hold;
    hold.service = "api";
    hold.method = method;
    hold.pathPattern = path;
    hold.hold = true;
    standIn_.faults().add(hold);
  }

  // Holds every avatar summary, to refuse it (404) once released.
  void refuseSummariesLater() {
    standin::Fault refused;
    refused.service = "api";
    refused.method = "GET";
    refused.pathPattern = "/link/avatar/*";
    refused.status = 404;
    refused.hold = true;
    standIn_.faults().add(refused);
  }

  // Lets the held requests go and waits until the program has every reply
  // (or cancelled the request) and has reacted to it. A request that has
  // not reached the stand-in yet is not released: wait for it first.
  void releaseHeldAndSettle() {
    standIn_.releaseHeld();
    ASSERT_TRUE(traffic_.waitUntilQuiet());
  }

 private:
  SessionTraffic traffic_{engine::soupSessionOf(engine::HttpClient::shared())};
};

}  // namespace vorn::test
