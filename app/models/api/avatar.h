// Avatar: one of the creator's avatar records on the uploader service: its
// number, name, store page, the product identifiers in three web stores with
// the variants that count, the platform of its builds and its content tags.
//
// The avatars page owns the records of the last listing; the edit page works
// on the very record object it is handed. Every creator call sends User's
// session as "x-api-session". Refusals come back as results (an empty list,
// false); a listing that is not an array of records of the shape below, or a
// transport failure, fails the task.
//
// The class also carries the public listing of the discovery page, which
// yields plain JSON objects rather than records: every avatar whose creator
// gave a store page, each with at least "name", "id" and "url", in the
// service's order (or shuffled by the service).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/api/avatar_tags.h"
#include "app/models/api/avatar_variants.h"
#include "app/models/api/platform_type.h"
#include "engine/async/task.h"
#include "engine/json/json.h"
#include "engine/net/http_request.h"

namespace vorn {

class Avatar {
 public:
  std::int64_t id = -1;
  std::string shopify;
  std::string name;
  std::string gumroad;
  std::string jinxxy;
  // A non-empty store page makes the avatar public in the discovery page.
  std::string url;
  PlatformType platform = PlatformType::PC;
  AvatarVariants variants;
  // In the order read or chosen; never holds AvatarTags::empty.
  std::vector<AvatarTags> tags;

  // Reads one record strictly: every key is required with its type (null
  // counts as missing), "platform" must be 0, 1 or 2. Tag texts that are not
  // known are dropped. Throws engine::JsonError naming the key.
  static Avatar fromJson(const engine::Json& json);
  // A reply that is an array of records, read a record at a time; one bad
  // record fails it.
  static std::vector<Avatar> fromList(std::string_view text);
  // The record as the service takes it back: "id", "name", "shopify",
  // "gumroad", "jinxxy", "url", "platform", "variants" (every key),
  // "tags".
  engine::Json toJson() const;

  // The tag whose JSON text is `text`; AvatarTags::empty for any other.
  static AvatarTags stringToTag(const std::string& text);

  // GET apiBase + "/avatars" with the creator session.
  static engine::HttpRequest listRequest();
  // PUT apiBase + "/avatars" with the creator session and no body.
  static engine::HttpRequest createRequest();
  // POST apiBase + "/avatars", JSON, with the creator session: toJson().
  engine::HttpRequest updateRequest() const;
  // POST apiBase + "/portal/upload/thumbnail/{id}" with the creator session:
  // the picture as the multipart file "thumbnail" (image/png).
  static engine::HttpRequest thumbnailRequest(std::int64_t avatarId, engine::Bytes png);

  // The creator's records; another status than 200 gives an empty list.
  static engine::Task<std::vector<Avatar>> getMyAvatars();
  // Asks for a new empty record; true when the service made one. The new
  // record arrives with the next listing.
  static engine::Task<bool> addAvatar();
  // Sends this whole record; true when the service took it. The request is
  // made before the first suspension, so the record may change or go away
  // while the answer is awaited.
  engine::Task<bool> update() const;
  // Sends a new thumbnail for record `avatarId`; true when the service
  // took it.
  static engine::Task<bool> uploadThumbnail(std::int64_t avatarId, engine::Bytes png);

  // GET apiBase + "/discover", followed by "?random" when `random` is true;
  // no session and no other header of ours.
  static engine::HttpRequest discoverRequest(bool random);

  // One entry of the public listing, as far as a card can use it: "name"
  // and "url" when they are texts, "id" when it is an integer. The other
  // keys are not kept, so a long listing costs little more than its text.
  struct DiscoveryEntry {
    std::optional<std::string> name;
    std::optional<std::int64_t> id;
    std::optional<std::string> url;
    bool operator==(const DiscoveryEntry&) const = default;
  };

  // The listing, in the service's order. Another status than 200 gives an
  // empty list; a reply that is not an array of objects fails the task
  // (engine::JsonError), as does a transport failure
  // (engine::TransportError).
  static engine::Task<std::vector<DiscoveryEntry>> discover(bool random);
  // The entries of a listing reply's text; throws engine::JsonError.
  static std::vector<DiscoveryEntry> readListing(std::string_view text);

  bool operator==(const Avatar&) const = default;
};

}  // namespace vorn
