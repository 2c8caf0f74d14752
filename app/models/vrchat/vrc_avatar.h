// VrcAvatar: the avatar to create on the buyer's VRChat account, as the
// uploader service describes it in the upload details ("upload" → "avatar").
// Its id is chosen by the service and names the avatar both on VRChat and in
// the relay's path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/models/api/platform_type.h"
#include "engine/json/json_reader.h"

namespace vorn {

class VrcAvatar {
 public:
  std::string id;
  std::string name;
  std::string description = "Uploaded with Vorn Uploader";  // never read from the details
  std::string unityVersion;
  PlatformType platform = PlatformType::PC;  // Multiplatform: both bundles
  std::vector<std::string> tags;

  // Strict: "sdk", "unity", "id", "platform" (0, 1 or 2) and "name" are
  // required (the SDK version is checked but not kept); "tags" is optional.
  // Throws engine::JsonError naming the first key that does not fit.
  static VrcAvatar fromJson(const engine::JsonReader& avatar);
};

}  // namespace vorn
