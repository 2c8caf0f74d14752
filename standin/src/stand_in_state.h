#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "avatar_record.h"
#include "code_record.h"
#include "creator_account.h"
#include "published_avatar.h"
#include "session_records.h"
#include "upload_run.h"
#include "vrc_account.h"
#include "vrc_file_record.h"

namespace vorn::standin {

// Everything the stand-in services know: the seed's accounts, avatars and
// codes, and what sign-ins and publish runs have added since. Tests read and
// change it directly through StandIn::state().
struct StandInState {
  std::string announcedVersion;
  std::vector<CreatorAccount> creators;
  std::map<int64_t, AvatarRecord> avatars;
  std::vector<CodeRecord> codes;
  std::vector<VrcAccount> vrcAccounts;
  std::vector<nlohmann::ordered_json> extraDiscovery;  // public avatars of other makers
  std::string sdkPackage;
  std::string placeholderThumbnail;  // served for discovery entries without a record

  std::vector<CreatorSession> creatorSessions;
  std::vector<BuyerSession> buyerSessions;
  std::vector<VrcAuthSession> vrcSessions;
  std::vector<UploadRun> uploadRuns;
  std::vector<VrcFileRecord> vrcFiles;
  std::vector<PublishedAvatar> publishedAvatars;

  int64_t nextCodeId = 1;
  int64_t nextUploadId = 1;
  int64_t nextAvatarId = 1;

  // Lookups; secrets are compared in constant time. Each returns nullptr
  // when nothing matches.
  CreatorAccount* creatorBySession(std::string_view token);
  CreatorAccount* creatorByName(std::string_view username);
  CreatorAccount* creatorByApiKey(std::string_view apiKey);
  BuyerSession* buyerBySession(std::string_view token);
  VrcAuthSession* vrcSessionByToken(std::string_view token);
  VrcAccount* vrcAccountById(std::string_view id);
  VrcAccount* vrcAccountByName(std::string_view username);
  CodeRecord* codeByText(std::string_view code);
  CodeRecord* codeById(int64_t id);
  AvatarRecord* avatarById(int64_t id);
  UploadRun* runByVrcAvatarId(std::string_view vrcAvatarId);
  VrcFileRecord* fileById(std::string_view id);
  PublishedAvatar* publishedById(std::string_view id);

  // A snapshot for the control interface: published avatars, file records,
  // code states, upload runs and session counts.
  nlohmann::ordered_json snapshot() const;
  nlohmann::ordered_json codesJson() const;
  nlohmann::ordered_json filesJson() const;
  nlohmann::ordered_json publishedJson() const;
};

}  // namespace vorn::standin
