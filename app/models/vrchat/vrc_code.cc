#include "app/models/vrchat/vrc_code.h"

#include <utility>

#include "app/constants.h"
#include "app/models/vrchat/vrc_user.h"
#include "engine/json/json_list.h"
#include "engine/net/http_client.h"
#include "engine/net/percent_encoding.h"

namespace vorn {
namespace {

// Buyer calls carry the session and a JSON content type, but no body.
engine::HttpRequest myCodesRequest() {
  return engine::HttpRequest::post(settings().apiBase + "/codes", VrcUser::instance().serviceHeaders());
}

// The code is one path segment whatever it holds ("/", "?", "#", …).
engine::HttpRequest redeemRequest(const std::string& code) {
  return engine::HttpRequest::post(settings().apiBase + "/redeem/" + engine::encodePathSegment(code),
                                   VrcUser::instance().serviceHeaders());
}

VrcUpload readUpload(const engine::JsonReader& upload) {
  VrcUpload read;
  read.id = upload.integer("id");
  read.status = upload.string("status");
  read.finished = upload.string("finished");
  read.created = upload.string("created");
  return read;
}

}  // namespace

VrcCode VrcCode::fromJson(const engine::Json& json) { return fromJson(engine::JsonReader(json)); }

// Keys in this order, so the first bad one is the one reported.
VrcCode VrcCode::fromJson(const engine::JsonReader& json) {
  VrcCode read;
  read.id = json.integer("id");
  read.code = json.string("code");
  read.created = json.string("created");
  read.used = json.boolean("used");
  const engine::JsonReader avatar = json.object("avatar");
  read.avatar.name = avatar.string("name");
  read.avatar.id = avatar.integer("id");
  if (json.has("uploads")) read.uploads = json.array("uploads").list(readUpload);
  return read;
}

std::vector<VrcCode> VrcCode::fromJsonList(std::string_view text) {
  return engine::readJsonList(
      text, [](const engine::JsonReader& code) { return fromJson(code); }, engine::ListRoot::nullIsEmpty);
}

engine::Task<std::vector<VrcCode>> VrcCode::myCodes() {
  // Signed out: nothing to ask for.
  if (!VrcUser::instance().loggedIn) co_return std::vector<VrcCode>{};

  // The list, read whole.
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(myCodesRequest());
  if (response.status != 200) co_return std::vector<VrcCode>{};
  co_return fromJsonList(response.text());
}

engine::Task<bool> VrcCode::redeem(std::string code) {
  // An empty code, "." or ".." would name another address: refused here,
  // as an unknown code would be.
  if (engine::isUnsafePathSegment(code)) co_return false;
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(redeemRequest(code));
  co_return response.status == 200;
}

}  // namespace vorn
