// A code's upload details, read as the publish run reads them: the avatar,
// the thumbnail's parts, the bundles that are present and the upload id.
#include "app/models/vrchat/vrc_avatar.h"
#include "app/models/vrchat/vrc_file.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"
#include "fuzz_support.h"

using vorn::engine::JsonReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::fuzz::readStrictly([&] {
    const vorn::engine::Json details = vorn::engine::parseJson(vorn::fuzz::textOf(data, size));
    const JsonReader upload = JsonReader(details).object("upload");
    vorn::VrcAvatar::fromJson(upload.object("avatar"));
    vorn::VrcFile::fromJson(upload.object("image"), upload.object("image_signature"), vorn::FileExtension::image);
    for (const auto& [file, signature] : {std::pair{"asset", "asset_signature"}, std::pair{"android", "android_signature"}}) {
      if (upload.has(file)) vorn::VrcFile::fromJson(upload.object(file), upload.object(signature), vorn::FileExtension::avatar);
    }
    upload.integer("id");
  });
  return 0;
}
