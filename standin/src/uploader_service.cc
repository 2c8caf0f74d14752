#include "uploader_service.h"

#include <glib.h>

#include <algorithm>

#include "digest.h"
#include "http_error.h"
#include "json_fields.h"
#include "secrets.h"
#include "timestamps.h"

namespace vorn::standin {

using nlohmann::ordered_json;
using namespace json_fields;

namespace {

ordered_json partInfo(const std::string& bytes) { return {{"size", bytes.size()}, {"md5", md5Base64(bytes)}}; }

}  // namespace

UploaderService::UploaderService(StandInState& state) : state_(state), portal_(state), relay_(state) {}

void UploaderService::handle(Exchange& ex) {
  const std::vector<std::string> s = ex.segments();
  const std::string m = ex.method();
  const size_t n = s.size();
  if (n == 1 && s[0] == "session" && m == "POST") return openSession(ex);
  if (n == 1 && s[0] == "version" && m == "GET") {
    ex.replyJson(200, {{"version", state_.announcedVersion}});
    return;
  }
  if (n == 1 && s[0] == "codes" && m == "POST") return myCodes(ex);
  if (n == 2 && s[0] == "redeem" && m == "POST") return redeem(ex, s[1]);
  if (n == 3 && s[0] == "link" && s[1] == "avatar" && m == "GET") return avatarSummary(ex, s[2]);
  if (n == 4 && s[0] == "code" && s[1] == "upload" && s[3] == "start" && m == "POST") return uploadDetails(ex, s[2]);
  if (n == 2 && s[0] == "upload" && m == "POST") {
    BuyerSession buyer = requireBuyer(ex);
    relay_.handle(ex, buyer, s[1]);
    return;
  }
  if (n == 1 && s[0] == "discover" && m == "GET") {
    ex.replyJson(200, discovery(state_, ex.query() == "random"));
    return;
  }
  if (n == 2 && s[0] == "oauth" && s[1] == "gumroad" && m == "GET") {
    ex.replyBytes(200, "text/html; charset=utf-8",
                  "<!doctype html><title>Gumroad connected</title><h1>Gumroad connected</h1>"
                  "<p>You can close this page and return to Vorn Uploader.</p>");
    return;
  }
  if (portal_.handle(ex, s)) return;
  throw HttpError(404, "not found");
}

BuyerSession& UploaderService::requireBuyer(Exchange& ex) {
  BuyerSession* buyer = state_.buyerBySession(ex.header("x-api-session"));
  if (!buyer) throw HttpError(401, "not signed in");
  return *buyer;
}

void UploaderService::openSession(Exchange& ex) {
  if (ex.contentType() != "application/json") throw HttpError(415, "expected application/json");
  const ordered_json body = parseObject(ex.body());
  BuyerSession session;
  session.vrcUserId = requireString(body, "id");
  session.username = requireString(body, "username");
  session.displayName = requireString(body, "displayName");
  if (session.vrcUserId.empty()) throw HttpError(400, "\"id\" must not be empty");
  session.token = randomToken("bs_");
  state_.buyerSessions.push_back(session);
  ex.replyJson(200, {{"session", session.token}});
}

void UploaderService::myCodes(Exchange& ex) {
  const BuyerSession& buyer = requireBuyer(ex);
  ordered_json list = ordered_json::array();
  for (const CodeRecord& code : state_.codes) {
    if (code.redeemedBy != buyer.vrcUserId) continue;
    const AvatarRecord* avatar = state_.avatarById(code.avatarId);
    ordered_json entry = {{"id", code.id},
                          {"code", code.code},
                          {"created", code.created},
                          {"used", code.used},
                          {"avatar", {{"id", code.avatarId}, {"name", avatar ? avatar->name : ""}}}};
    if (!code.uploads.empty()) {
      ordered_json uploads = ordered_json::array();
      for (const CodeUpload& u : code.uploads) uploads.push_back(u.toJson());
      entry["uploads"] = uploads;
    }
    list.push_back(entry);
  }
  ex.replyJson(200, list);
}

void UploaderService::redeem(Exchange& ex, const std::string& text) {
  const BuyerSession& buyer = requireBuyer(ex);
  CodeRecord* code = state_.codeByText(text);
  if (!code) throw HttpError(404, "no such code");
  if (!code->redeemedBy.empty()) throw HttpError(409, "code already redeemed");
  code->redeemedBy = buyer.vrcUserId;
  ex.replyJson(200, {{"redeemed", true}, {"code", code->code}});
}

void UploaderService::avatarSummary(Exchange& ex, const std::string& text) {
  CodeRecord* code = state_.codeByText(text);
  AvatarRecord* avatar = code ? state_.avatarById(code->avatarId) : nullptr;
  if (!avatar) throw HttpError(404, "no such code");
  ex.replyJson(
      200,
      {{"code", code->code},
       {"avatar",
        {{"id", avatar->id}, {"name", avatar->name}, {"creator", avatar->creator}, {"platform", avatar->platform}}}});
}

void UploaderService::uploadDetails(Exchange& ex, const std::string& text) {
  const BuyerSession& buyer = requireBuyer(ex);
  CodeRecord* code = state_.codeByText(text);
  if (!code) throw HttpError(404, "no such code");
  if (code->redeemedBy != buyer.vrcUserId) throw HttpError(403, "code not redeemed by you");
  if (code->used) throw HttpError(409, "code already used");
  AvatarRecord* avatar = state_.avatarById(code->avatarId);
  if (!avatar || !avatar->parts.count("image")) throw HttpError(409, "the creator has not uploaded this avatar");

  UploadRun run;
  run.id = state_.nextUploadId++;
  run.codeId = code->id;
  run.avatarRecordId = avatar->id;
  gchar* uuid = g_uuid_string_random();
  run.vrcAvatarId = std::string("avtr_") + uuid;
  g_free(uuid);
  run.buyerId = buyer.vrcUserId;
  state_.uploadRuns.push_back(run);
  code->uploads.push_back({run.id, "started", "", nowIso8601()});

  ordered_json upload = {{"id", run.id},
                         {"avatar",
                          {{"tags", avatar->vrcTags},
                           {"sdk", avatar->sdkVersion},
                           {"unity", avatar->unityVersion},
                           {"id", run.vrcAvatarId},
                           {"platform", avatar->platform},
                           {"name", avatar->name}}}};
  for (const char* key : {"image", "image_signature", "asset", "asset_signature", "android", "android_signature"}) {
    if (avatar->parts.count(key)) upload[key] = partInfo(avatar->parts.at(key));
  }
  ex.replyJson(200, {{"upload", upload}});
}

ordered_json UploaderService::discovery(const StandInState& state, bool random) {
  ordered_json list = ordered_json::array();
  for (const auto& [id, avatar] : state.avatars) {
    if (avatar.url.empty()) continue;
    list.push_back({{"id", avatar.id},
                    {"name", avatar.name},
                    {"url", avatar.url},
                    {"creator", avatar.creator},
                    {"platform", avatar.platform}});
  }
  for (const ordered_json& entry : state.extraDiscovery) list.push_back(entry);
  if (random) {
    // Fisher–Yates with GLib's generator.
    for (size_t i = list.size(); i > 1; --i) {
      std::swap(list[i - 1], list[g_random_int_range(0, static_cast<gint32>(i))]);
    }
  }
  return list;
}

}  // namespace vorn::standin
