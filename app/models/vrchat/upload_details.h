// UploadDetails: what a publish run takes from the upload details that the
// uploader service returns for a code (the member "upload"): the avatar's
// description for VRChat, the thumbnail, the PC and Android bundles that are
// present, and the upload id, with the names the file records get.
//
//   const UploadDetails details = UploadDetails::read(*reply);
//
// Reading is strict: a required member that is missing or of another type
// throws engine::JsonError. Only the presence of "asset" or "android"
// decides whether that bundle is published.
#pragma once

#include <cstdint>
#include <optional>

#include "app/models/vrchat/vrc_avatar.h"
#include "app/models/vrchat/vrc_file.h"
#include "engine/json/json.h"

namespace vorn {

struct UploadDetails {
  VrcAvatar avatar;
  VrcFile thumbnail;                     // named "image-1200x900-" + the avatar's name
  std::optional<VrcFile> pcBundle;       // "Avatar - N - Asset Bundle - U_1_standalone_Release"
  std::optional<VrcFile> androidBundle;  // "Avatar - N - Asset Bundle - U_1_android_Release"
  std::int64_t uploadId = 0;

  // Reads the whole reply of the details request, in the run's order: the
  // avatar, the thumbnail, the PC bundle, the Android bundle, the upload id.
  static UploadDetails read(const engine::Json& reply);
};

}  // namespace vorn
