// What the publish tests share: the demo buyer signed in (through e-mail
// verification), the three codes it has redeemed and not used, faults that
// catch the n-th request of a kind, and a look at what VRChat stored.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/vrchat/vrc_code.h"
#include "app/models/vrchat/vrc_user.h"
#include "fault.h"
#include "published_avatar.h"
#include "stand_in.h"
#include "support/pump.h"
#include "vrchat_files.h"

namespace vorn::test {

// The demo buyer's unused codes, one avatar of each platform.
struct SeedCode {
  const char* code;
  std::int64_t avatarRecordId;
  int platform;
};
inline constexpr SeedCode kPcCode{"AURO-REDM-0002", 101, 0};
inline constexpr SeedCode kAndroidCode{"MOTH-REDM-0003", 102, 1};
inline constexpr SeedCode kMultiCode{"DRAK-REDM-0004", 103, 2};

// Signs the demo buyer in: credentials, the e-mail code, then the sign-in
// that completes it.
inline void signInDemoBuyer() {
  VrcUser& user = VrcUser::instance();
  const VrcUser::LoginResult challenged = runToEnd(user.login("buyer-email", "buyer-pass-1"));
  ASSERT_TRUE(challenged.first.has_value());
  ASSERT_TRUE(runToEnd(user.verify(*challenged.first, "123456")));
  runToEnd(user.login(std::nullopt, std::nullopt));
  ASSERT_TRUE(user.loggedIn);
}

// The buyer's record of `code`, as the service lists it.
inline VrcCode redeemedCode(const std::string& code) {
  for (VrcCode& listed : runToEnd(VrcCode::myCodes())) {
    if (listed.code == code) return listed;
  }
  throw std::runtime_error("the buyer has no code " + code);
}

// A request to catch: the (skip + 1)-th one that matches service, method and
// path pattern ("*" for any run of characters; a pattern with "?" matches
// the query too). It is answered with status and body, or dropped.
struct FaultAt {
  const char* service;
  const char* method;
  const char* path;
  int skip = 0;
  int status = 500;
  const char* body = "";
  bool drop = false;
};

// Earlier matches pass through a fault that does nothing but count them.
inline void inject(standin::StandIn& standIn, const FaultAt& at) {
  standin::Fault pass;
  pass.service = at.service;
  pass.method = at.method;
  pass.pathPattern = at.path;
  if (at.skip > 0) {
    pass.remaining = at.skip;
    standIn.faults().add(pass);
  }
  standin::Fault fault = pass;
  fault.remaining = 1;
  fault.status = at.drop ? 0 : at.status;
  fault.body = at.body;
  fault.drop = at.drop;
  standIn.faults().add(fault);
}

inline bool matches(const standin::RecordedRequest& request, const char* service, const char* method,
                    const char* path) {
  standin::Fault probe;
  probe.service = service;
  probe.method = method;
  probe.pathPattern = path;
  return probe.matches(request.service, request.method, request.path, request.query);
}

inline std::size_t countOf(standin::StandIn& standIn, const char* service, const char* method, const char* path) {
  const auto& all = standIn.requestLog().requests();
  return static_cast<std::size_t>(std::count_if(
      all.begin(), all.end(), [&](const standin::RecordedRequest& r) { return matches(r, service, method, path); }));
}

// The file record that an avatar record's address names, with version 1.
inline const standin::VrcFileRecord* recordAt(standin::StandIn& standIn, const std::string& address) {
  const standin::VrcFileRecord* record = nullptr;
  if (standin::VrchatFiles::partOfAddress(standIn.state(), address, &record) == nullptr) return nullptr;
  return record;
}

// Whether the record's version 1 holds both stored parts of `key` ("image",
// "asset", "android") of the creator's avatar, byte for byte.
inline ::testing::AssertionResult holdsParts(standin::StandIn& standIn, const std::string& address,
                                             std::int64_t avatarRecordId, const std::string& key) {
  const standin::VrcFileRecord* record = recordAt(standIn, address);
  if (record == nullptr) return ::testing::AssertionFailure() << "no file record at " << address;
  const standin::AvatarRecord* avatar = standIn.state().avatarById(avatarRecordId);
  const standin::VrcFileVersion& version = record->versions.at(1);
  if (version.file.bytes != avatar->parts.at(key)) {
    return ::testing::AssertionFailure() << address << " does not hold the stored " << key;
  }
  if (version.signature.bytes != avatar->parts.at(key + "_signature")) {
    return ::testing::AssertionFailure() << address << " does not hold the stored " << key << " signature";
  }
  return ::testing::AssertionSuccess();
}

// Gives the creator's avatar the parts of `key` that another one holds (a
// bundle its platform does not use).
inline void copyParts(standin::StandIn& standIn, std::int64_t from, std::int64_t to, const std::string& key) {
  standin::AvatarRecord* source = standIn.state().avatarById(from);
  standin::AvatarRecord* target = standIn.state().avatarById(to);
  target->parts[key] = source->parts.at(key);
  target->parts[key + "_signature"] = source->parts.at(key + "_signature");
}

}  // namespace vorn::test
