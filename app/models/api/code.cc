#include "app/models/api/code.h"

#include <utility>

#include "app/constants.h"
#include "app/models/api/user.h"
#include "engine/json/json_list.h"
#include "engine/json/json_text.h"
#include "engine/net/http_client.h"
#include "engine/net/percent_encoding.h"

namespace vorn {
namespace {

// The requests, as the uploader service expects them. Bodies are compact
// JSON sent as plain text: the service reads them as JSON whatever the
// content type says, so none of ours is added.

engine::HttpHeaders sessionHeader() { return {{"x-api-session", User::instance().session}}; }

engine::HttpRequest getCodesRequest(std::int64_t limit) {
  return engine::HttpRequest::get(settings().apiBase + "/portal/codes?limit=" + std::to_string(limit), sessionHeader());
}

// The code is text a user typed: one path segment whatever it holds.
engine::HttpRequest lookupCodeRequest(const std::string& code) {
  return engine::HttpRequest::get(settings().apiBase + "/portal/code/" + engine::encodePathSegment(code),
                                  sessionHeader());
}

engine::HttpRequest toggleCodeRequest(std::int64_t id, bool use) {
  const engine::Json body = {{"id", id}, {use ? "use" : "reset", true}};
  return engine::HttpRequest::post(settings().apiBase + "/portal/codes", sessionHeader(),
                                   engine::TextBody{engine::writeJson(body)});
}

engine::HttpRequest resetAvatarCodeRequest(std::int64_t avatarId) {
  const engine::Json body = {{"reset-avatar", avatarId}};
  return engine::HttpRequest::post(settings().apiBase + "/portal/codes", sessionHeader(),
                                   engine::TextBody{engine::writeJson(body)});
}

// No header at all: the API key in the path is the authorisation. The key
// comes from the service; encoded, it still cannot change the address's
// shape.
engine::HttpRequest generateNewCodeRequest(const std::string& apiKey, std::int64_t avatarId) {
  return engine::HttpRequest::get(settings().apiBase + "/generate/" + engine::encodePathSegment(apiKey) + "/" +
                                  std::to_string(avatarId));
}

// The five keys of a code record, in this order so that the first bad one
// is the one reported.
void readRecord(const engine::JsonReader& record, Code& code) {
  code.id = record.integer("id");
  code.code = record.string("code");
  code.created = record.string("created");
  code.used = record.boolean("used");
  code.user = record.string("user");
}

engine::Task<bool> sendToggle(std::int64_t id, bool use) {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(toggleCodeRequest(id, use));
  co_return response.status == 200;
}

engine::Task<bool> sendResetAvatar(std::int64_t avatarId) {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(resetAvatarCodeRequest(avatarId));
  co_return response.status == 200;
}

engine::Task<std::optional<std::string>> sendGenerate(std::string apiKey, std::int64_t avatarId) {
  const engine::HttpResponse response =
      co_await engine::HttpClient::shared().send(generateNewCodeRequest(apiKey, avatarId));
  if (response.status != 200) co_return std::nullopt;
  const engine::Json answer = engine::parseJson(response.text());
  co_return engine::JsonReader(answer).optionalString("code");
}

}  // namespace

Code Code::fromJson(const engine::Json& json) { return fromJson(engine::JsonReader(json)); }

Code Code::fromJson(const engine::JsonReader& json) {
  Code read;
  if (json.has("avatar")) {
    readRecord(json.object("code"), read);
    read.avatarName = json.object("avatar").optionalString("name").value_or("");
  } else {
    readRecord(json, read);
  }
  return read;
}

std::vector<std::shared_ptr<Code>> Code::fromJsonList(const engine::JsonReader& json) {
  if (json.isNull()) return {};
  // Each element must be an object: fromJson looks for "avatar" in it first.
  return json.list([](const engine::JsonReader& element) { return std::make_shared<Code>(fromJson(element)); });
}

AvatarCodeList AvatarCodeList::fromJson(const engine::Json& json) { return fromJson(engine::JsonReader(json)); }

AvatarCodeList AvatarCodeList::fromJson(const engine::JsonReader& json) {
  AvatarCodeList read;
  read.id = json.integer("id");
  read.name = json.string("name");
  // Missing or null: an avatar without codes.
  if (std::optional<engine::JsonReader> codes = json.optionalArray("codes")) read.codes = Code::fromJsonList(*codes);
  read.count = json.integer("count");
  return read;
}

std::vector<std::shared_ptr<AvatarCodeList>> AvatarCodeList::fromJsonList(std::string_view text) {
  return engine::readJsonList(
      text, [](const engine::JsonReader& element) { return std::make_shared<AvatarCodeList>(fromJson(element)); });
}

engine::Task<std::vector<std::shared_ptr<AvatarCodeList>>> Code::getCodes(std::int64_t limit) {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(getCodesRequest(limit));
  if (response.status != 200) co_return std::vector<std::shared_ptr<AvatarCodeList>>{};
  co_return AvatarCodeList::fromJsonList(response.text());
}

engine::Task<std::shared_ptr<Code>> Code::lookupCode(std::string code) {
  // An empty code, "." or ".." would name another address: refused here,
  // as an unknown code would be.
  if (engine::isUnsafePathSegment(code)) co_return nullptr;
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(lookupCodeRequest(code));
  if (response.status != 200) co_return nullptr;
  const engine::Json answer = engine::parseJson(response.text());
  co_return std::make_shared<Code>(fromJson(answer));
}

// Not a coroutine itself: the flag changes before anything is sent, and the
// request's task keeps no reference to this record.
engine::Task<bool> Code::toggleCode(bool use) {
  used = use;
  return sendToggle(id, use);
}

engine::Task<bool> AvatarCodeList::resetAvatarCode() const { return sendResetAvatar(id); }

engine::Task<std::optional<std::string>> AvatarCodeList::generateNewCode() const {
  return sendGenerate(User::instance().apiKey, id);
}

}  // namespace vorn
