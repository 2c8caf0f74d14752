#include "stand_in_state.h"

#include "secrets.h"

namespace vorn::standin {

using nlohmann::ordered_json;

CreatorAccount* StandInState::creatorBySession(std::string_view token) {
  if (token.empty()) return nullptr;
  const std::string* username = nullptr;
  for (const CreatorSession& s : creatorSessions) {
    if (sameSecret(s.token, token)) username = &s.username;
  }
  return username ? creatorByName(*username) : nullptr;
}

CreatorAccount* StandInState::creatorByName(std::string_view username) {
  for (CreatorAccount& c : creators) {
    if (c.username == username) return &c;
  }
  return nullptr;
}

CreatorAccount* StandInState::creatorByApiKey(std::string_view apiKey) {
  CreatorAccount* found = nullptr;
  for (CreatorAccount& c : creators) {
    if (sameSecret(c.apiKey, apiKey)) found = &c;
  }
  return found;
}

BuyerSession* StandInState::buyerBySession(std::string_view token) {
  BuyerSession* found = nullptr;
  for (BuyerSession& s : buyerSessions) {
    if (sameSecret(s.token, token)) found = &s;
  }
  return found;
}

VrcAuthSession* StandInState::vrcSessionByToken(std::string_view token) {
  VrcAuthSession* found = nullptr;
  for (VrcAuthSession& s : vrcSessions) {
    if (sameSecret(s.token, token)) found = &s;
  }
  return found;
}

VrcAccount* StandInState::vrcAccountById(std::string_view id) {
  for (VrcAccount& a : vrcAccounts) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

VrcAccount* StandInState::vrcAccountByName(std::string_view username) {
  for (VrcAccount& a : vrcAccounts) {
    if (a.username == username) return &a;
  }
  return nullptr;
}

CodeRecord* StandInState::codeByText(std::string_view code) {
  for (CodeRecord& c : codes) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

CodeRecord* StandInState::codeById(int64_t id) {
  for (CodeRecord& c : codes) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

AvatarRecord* StandInState::avatarById(int64_t id) {
  auto it = avatars.find(id);
  return it == avatars.end() ? nullptr : &it->second;
}

UploadRun* StandInState::runByVrcAvatarId(std::string_view vrcAvatarId) {
  for (UploadRun& r : uploadRuns) {
    if (r.vrcAvatarId == vrcAvatarId) return &r;
  }
  return nullptr;
}

VrcFileRecord* StandInState::fileById(std::string_view id) {
  for (VrcFileRecord& f : vrcFiles) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

PublishedAvatar* StandInState::publishedById(std::string_view id) {
  for (PublishedAvatar& p : publishedAvatars) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

ordered_json StandInState::codesJson() const {
  ordered_json list = ordered_json::array();
  for (const CodeRecord& c : codes) {
    ordered_json uploads = ordered_json::array();
    for (const CodeUpload& u : c.uploads) uploads.push_back(u.toJson());
    list.push_back({{"id", c.id},
                    {"code", c.code},
                    {"avatar", c.avatarId},
                    {"created", c.created},
                    {"used", c.used},
                    {"redeemedBy", c.redeemedBy},
                    {"uploads", uploads}});
  }
  return list;
}

ordered_json StandInState::filesJson() const {
  ordered_json list = ordered_json::array();
  for (const VrcFileRecord& f : vrcFiles) list.push_back(f.toJson());
  return list;
}

namespace {

// Headers as kept, less the credentials: the control interface is for
// reading what was published, not for lifting a buyer's cookie.
ordered_json visibleHeaders(const std::map<std::string, std::string>& headers) {
  ordered_json json = ordered_json::object();
  for (const auto& [name, value] : headers) {
    const bool secret = name == "authorization" || name == "cookie" || name == "x-api-session";
    json[name] = secret ? "[redacted]" : value;
  }
  return json;
}

}  // namespace

ordered_json StandInState::publishedJson() const {
  ordered_json list = ordered_json::array();
  for (const PublishedAvatar& p : publishedAvatars) {
    ordered_json updates = ordered_json::array();
    for (const AvatarRequest& u : p.updates)
      updates.push_back({{"body", u.json}, {"headers", visibleHeaders(u.headers)}});
    list.push_back({{"id", p.id},
                    {"ownerId", p.ownerId},
                    {"create", {{"body", p.create.json}, {"headers", visibleHeaders(p.create.headers)}}},
                    {"updates", updates}});
  }
  return list;
}

ordered_json StandInState::snapshot() const {
  ordered_json runs = ordered_json::array();
  for (const UploadRun& r : uploadRuns) {
    runs.push_back({{"id", r.id},
                    {"code", r.codeId},
                    {"avatar", r.avatarRecordId},
                    {"vrcAvatarId", r.vrcAvatarId},
                    {"buyer", r.buyerId},
                    {"finished", r.finished},
                    {"relayed", r.relayed}});
  }
  ordered_json avatarList = ordered_json::array();
  for (const auto& [id, a] : avatars) avatarList.push_back(a.toJson());
  return {{"publishedAvatars", publishedJson()},
          {"files", filesJson()},
          {"codes", codesJson()},
          {"avatars", avatarList},
          {"uploads", runs},
          {"sessions",
           {{"creator", creatorSessions.size()}, {"buyer", buyerSessions.size()}, {"vrchat", vrcSessions.size()}}}};
}

}  // namespace vorn::standin
