#include "app/models/api/avatar.h"

#include <string>

#include "app/constants.h"
#include "app/models/api/user.h"
#include "engine/json/json_error.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"
#include "engine/net/http_client.h"

namespace vorn {
namespace {

engine::HttpHeaders creatorSession() { return {{"x-api-session", User::instance().session}}; }

PlatformType readPlatform(const engine::JsonReader& record) {
  const std::int64_t index = record.integer("platform");
  if (index < 0 || index >= static_cast<std::int64_t>(kPlatformTypes.size())) {
    throw engine::JsonError("platform: " + std::to_string(index) + " is not 0, 1 or 2");
  }
  return kPlatformTypes[static_cast<std::size_t>(index)];
}

std::vector<AvatarTags> readTags(const engine::JsonReader& record) {
  std::vector<AvatarTags> tags;
  for (const std::string& text : record.strings("tags")) {
    const AvatarTags tag = Avatar::stringToTag(text);
    if (tag != AvatarTags::empty) tags.push_back(tag);
  }
  return tags;
}

AvatarVariants readVariants(const engine::JsonReader& record) {
  const engine::JsonReader object = record.object("variants");
  AvatarVariants variants;
  for (const auto& [store, list] : object.value().items()) {
    const engine::JsonReader texts(list, object.path().empty() ? store : object.path() + "." + store);
    variants.set(store, texts.list([](const engine::JsonReader& text) { return text.asString(); }));
  }
  return variants;
}

}  // namespace

Avatar Avatar::fromJson(const engine::Json& json) {
  const engine::JsonReader record(json);
  Avatar avatar;
  avatar.id = record.integer("id");
  avatar.shopify = record.string("shopify");
  avatar.name = record.string("name");
  avatar.gumroad = record.string("gumroad");
  avatar.jinxxy = record.string("jinxxy");
  avatar.url = record.string("url");
  avatar.platform = readPlatform(record);
  avatar.tags = readTags(record);
  avatar.variants = readVariants(record);
  return avatar;
}

std::vector<Avatar> Avatar::fromList(const engine::Json& json) {
  if (!json.is_array()) throw engine::JsonError("the listing is not an array");
  std::vector<Avatar> avatars;
  avatars.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    try {
      avatars.push_back(fromJson(json[i]));
    } catch (const engine::JsonError& error) {
      throw engine::JsonError("[" + std::to_string(i) + "] " + error.what());
    }
  }
  return avatars;
}

engine::Json Avatar::toJson() const {
  engine::Json variantsJson = engine::Json::object();
  for (const auto& [store, list] : variants.entries()) variantsJson[store] = list;
  engine::Json tagsJson = engine::Json::array();
  for (AvatarTags tag : tags) tagsJson.push_back(tagText(tag));
  return {{"id", id},         {"name", name},
          {"shopify", shopify}, {"gumroad", gumroad},
          {"jinxxy", jinxxy},   {"url", url},
          {"platform", platformIndex(platform)}, {"variants", variantsJson},
          {"tags", tagsJson}};
}

AvatarTags Avatar::stringToTag(const std::string& text) {
  for (AvatarTags tag : kChoosableTags) {
    if (tagText(tag) == text) return tag;
  }
  return AvatarTags::empty;
}

engine::HttpRequest Avatar::listRequest() {
  return engine::HttpRequest::get(settings().apiBase + "/avatars", creatorSession());
}

engine::HttpRequest Avatar::createRequest() {
  return engine::HttpRequest::put(settings().apiBase + "/avatars", creatorSession());
}

engine::HttpRequest Avatar::updateRequest() const {
  engine::HttpHeaders headers = {{"Content-Type", "application/json"}};
  for (auto& header : creatorSession()) headers.push_back(header);
  return engine::HttpRequest::post(settings().apiBase + "/avatars", std::move(headers),
                                   engine::TextBody{engine::writeJson(toJson())});
}

engine::Task<std::vector<Avatar>> Avatar::getMyAvatars() {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(listRequest());
  if (response.status != 200) co_return std::vector<Avatar>{};
  co_return fromList(engine::parseJson(response.text()));
}

engine::Task<bool> Avatar::addAvatar() {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(createRequest());
  co_return response.status == 200;
}

engine::Task<bool> Avatar::update() const {
  // Built before the first suspension: nothing of the record is touched
  // after it.
  engine::HttpRequest request = updateRequest();
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(std::move(request));
  co_return response.status == 200;
}

engine::HttpRequest Avatar::discoverRequest(bool random) {
  return engine::HttpRequest::get(settings().apiBase + "/discover" + (random ? "?random" : ""));
}

engine::Task<std::vector<engine::Json>> Avatar::discover(bool random) {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(discoverRequest(random));
  if (response.status != 200) co_return std::vector<engine::Json>{};
  engine::Json document = engine::parseJson(response.text());
  if (!document.is_array()) throw engine::JsonError("the listing is not an array");
  for (std::size_t i = 0; i < document.size(); ++i) {
    if (!document[i].is_object()) throw engine::JsonError("[" + std::to_string(i) + "] is not an object");
  }
  // The entries are taken out of the document, not copied: a long listing
  // is held once.
  co_return std::move(document.get_ref<engine::Json::array_t&>());
}

}  // namespace vorn
