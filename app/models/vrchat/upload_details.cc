#include "app/models/vrchat/upload_details.h"

#include <string>

#include "engine/json/json_reader.h"

namespace vorn {
namespace {

// A bundle of the details: its two parts read into a file, named for VRChat.
std::optional<VrcFile> bundleOf(const engine::JsonReader& upload, const char* file, const char* signature,
                                const std::string& name) {
  if (!upload.has(file)) return std::nullopt;
  VrcFile bundle = VrcFile::fromJson(upload.object(file), upload.object(signature), FileExtension::avatar);
  bundle.name = name;
  return bundle;
}

}  // namespace

UploadDetails UploadDetails::read(const engine::Json& reply) {
  const engine::JsonReader upload = engine::JsonReader(reply).object("upload");
  UploadDetails details;
  details.avatar = VrcAvatar::fromJson(upload.object("avatar"));
  details.thumbnail = VrcFile::fromJson(upload.object("image"), upload.object("image_signature"), FileExtension::image);
  const std::string bundleName =
      "Avatar - " + details.avatar.name + " - Asset Bundle - " + details.avatar.unityVersion + "_1_";
  details.pcBundle = bundleOf(upload, "asset", "asset_signature", bundleName + "standalone_Release");
  details.androidBundle = bundleOf(upload, "android", "android_signature", bundleName + "android_Release");
  details.uploadId = upload.integer("id");
  details.thumbnail.name = "image-1200x900-" + details.avatar.name;
  return details;
}

}  // namespace vorn
