#include "vrchat_avatars.h"

#include "http_error.h"
#include "json_fields.h"
#include "vrchat_files.h"

namespace vorn::standin {

using nlohmann::ordered_json;
using namespace json_fields;

namespace {

void requirePlatform(const std::string& platform) {
  if (platform != "standalonewindows" && platform != "android") {
    throw HttpError(400, "\"platform\" must be standalonewindows or android");
  }
}

}  // namespace

void VrchatAvatars::requireUploaded(const std::string& address, const char* mimeType, const VrcAccount& user) {
  const VrcFileRecord* record = nullptr;
  const VrcFilePart* part = VrchatFiles::partOfAddress(state_, address, &record);
  if (!part || record->ownerId != user.id) throw HttpError(400, "unknown file address " + address);
  if (record->mimeType != mimeType) throw HttpError(400, "file " + record->id + " is not a " + mimeType);
  if (part->status != "complete") throw HttpError(400, "file " + record->id + " is not uploaded");
}

void VrchatAvatars::create(Exchange& ex, const VrcAccount& user) {
  const ordered_json body = parseObject(ex.body());
  const std::string id = requireString(body, "id");
  requireString(body, "name");
  requireString(body, "description");
  const std::string imageUrl = requireString(body, "imageUrl");
  const std::string releaseStatus = requireString(body, "releaseStatus");
  requireInteger(body, "assetVersion");
  requireString(body, "authorName");
  const std::string authorId = requireString(body, "authorId");
  requireString(body, "unityVersion");
  requireStringList(body, "tags");
  const std::string assetUrl = requireString(body, "assetUrl");
  const std::string platform = requireString(body, "platform");
  if (id.rfind("avtr_", 0) != 0) throw HttpError(400, "\"id\" must be an avatar id");
  if (releaseStatus != "private" && releaseStatus != "public" && releaseStatus != "hidden") {
    throw HttpError(400, "unknown \"releaseStatus\"");
  }
  requirePlatform(platform);
  if (authorId != user.id) throw HttpError(403, "\"authorId\" is not the signed-in user");
  if (state_.publishedById(id)) throw HttpError(409, "avatar already exists");
  requireUploaded(imageUrl, "image/png", user);
  requireUploaded(assetUrl, "application/x-avatar", user);

  PublishedAvatar avatar;
  avatar.id = id;
  avatar.ownerId = user.id;
  avatar.create = {std::string(ex.body()), body, ex.headers()};
  state_.publishedAvatars.push_back(avatar);
  ex.replyJson(200, avatarJson(state_.publishedAvatars.back()));
}

void VrchatAvatars::update(Exchange& ex, const VrcAccount& user, const std::string& id) {
  PublishedAvatar* avatar = state_.publishedById(id);
  if (!avatar) throw HttpError(404, "avatar not found");
  if (avatar->ownerId != user.id) throw HttpError(403, "not your avatar");
  const ordered_json body = parseObject(ex.body());
  const std::string assetUrl = requireString(body, "assetUrl");
  const std::string platform = requireString(body, "platform");
  requireString(body, "unityVersion");
  requireInteger(body, "assetVersion");
  requirePlatform(platform);
  requireUploaded(assetUrl, "application/x-avatar", user);
  avatar->updates.push_back({std::string(ex.body()), body, ex.headers()});
  ex.replyJson(200, avatarJson(*avatar));
}

void VrchatAvatars::get(Exchange& ex, const VrcAccount& user, const std::string& id) {
  const PublishedAvatar* avatar = state_.publishedById(id);
  if (!avatar || avatar->ownerId != user.id) throw HttpError(404, "avatar not found");
  ex.replyJson(200, avatarJson(*avatar));
}

ordered_json VrchatAvatars::avatarJson(const PublishedAvatar& avatar) const {
  const ordered_json& c = avatar.create.json;
  ordered_json packages = ordered_json::array();
  packages.push_back({{"assetUrl", c["assetUrl"]},
                      {"platform", c["platform"]},
                      {"unityVersion", c["unityVersion"]},
                      {"assetVersion", c["assetVersion"]}});
  for (const AvatarRequest& u : avatar.updates) {
    packages.push_back({{"assetUrl", u.json["assetUrl"]},
                        {"platform", u.json["platform"]},
                        {"unityVersion", u.json["unityVersion"]},
                        {"assetVersion", u.json["assetVersion"]}});
  }
  return {{"id", avatar.id},
          {"name", c["name"]},
          {"description", c["description"]},
          {"authorId", c["authorId"]},
          {"authorName", c["authorName"]},
          {"imageUrl", c["imageUrl"]},
          {"releaseStatus", c["releaseStatus"]},
          {"tags", c["tags"]},
          {"unityPackages", packages}};
}

}  // namespace vorn::standin
