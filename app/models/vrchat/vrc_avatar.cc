#include "app/models/vrchat/vrc_avatar.h"

#include <optional>

namespace vorn {

// Keys in this order, so the first bad one is the one reported.
VrcAvatar VrcAvatar::fromJson(const engine::JsonReader& avatar) {
  VrcAvatar read;
  if (std::optional<engine::JsonReader> tags = avatar.optionalArray("tags")) {
    read.tags = tags->list([](const engine::JsonReader& tag) { return tag.asString(); });
  }
  avatar.string("sdk");
  read.unityVersion = avatar.string("unity");
  read.id = avatar.string("id");
  read.platform = readPlatform(avatar);
  read.name = avatar.string("name");
  return read;
}

}  // namespace vorn
