#include "app/models/api/avatar.h"

#include <limits>
#include <string>
#include <utility>

#include "app/constants.h"
#include "app/models/api/user.h"
#include "engine/json/json_error.h"
#include "engine/json/json_list.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"
#include "engine/net/http_client.h"

namespace vorn {
namespace {

engine::HttpHeaders creatorSession() { return {{"x-api-session", User::instance().session}}; }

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

// An integer that fits an int64, or nothing.
std::optional<std::int64_t> wholeNumber(const engine::Json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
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

std::vector<Avatar> Avatar::fromList(std::string_view text) {
  return engine::readJsonList(text, [](const engine::JsonReader& element) {
    try {
      return fromJson(element.value());
    } catch (const engine::JsonError& error) {
      throw engine::JsonError(element.path() + " " + error.what());
    }
  });
}

engine::Json Avatar::toJson() const {
  engine::Json variantsJson = engine::Json::object();
  for (const auto& [store, list] : variants.entries()) variantsJson[store] = list;
  engine::Json tagsJson = engine::Json::array();
  for (AvatarTags tag : tags) tagsJson.push_back(tagText(tag));
  return {{"id", id},
          {"name", name},
          {"shopify", shopify},
          {"gumroad", gumroad},
          {"jinxxy", jinxxy},
          {"url", url},
          {"platform", platformIndex(platform)},
          {"variants", variantsJson},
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
  co_return fromList(response.text());
}

engine::Task<bool> Avatar::addAvatar() {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(createRequest());
  co_return response.status == 200;
}

engine::HttpRequest Avatar::thumbnailRequest(std::int64_t avatarId, engine::Bytes png) {
  engine::MultipartBody body;
  body.files.push_back({"thumbnail", "", "image/png", std::move(png)});
  return engine::HttpRequest::post(settings().apiBase + "/portal/upload/thumbnail/" + std::to_string(avatarId),
                                   creatorSession(), std::move(body));
}

engine::Task<bool> Avatar::uploadThumbnail(std::int64_t avatarId, engine::Bytes png) {
  const engine::HttpResponse response =
      co_await engine::HttpClient::shared().send(thumbnailRequest(avatarId, std::move(png)));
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

engine::Task<std::vector<Avatar::DiscoveryEntry>> Avatar::discover(bool random) {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(discoverRequest(random));
  if (response.status != 200) co_return std::vector<DiscoveryEntry>{};
  co_return readListing(response.text());
}

std::vector<Avatar::DiscoveryEntry> Avatar::readListing(std::string_view text) {
  return engine::readJsonList(text, [](const engine::JsonReader& entry) {
    const engine::Json& object = entry.value();
    if (!object.is_object()) throw engine::JsonError(entry.path() + " is not an object");
    DiscoveryEntry read;
    if (auto name = object.find("name"); name != object.end() && name->is_string())
      read.name = name->get<std::string>();
    if (auto id = object.find("id"); id != object.end()) read.id = wholeNumber(*id);
    if (auto url = object.find("url"); url != object.end() && url->is_string()) read.url = url->get<std::string>();
    return read;
  });
}

}  // namespace vorn
