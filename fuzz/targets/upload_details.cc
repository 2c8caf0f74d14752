// A code's upload details, read by the publish run's own reader: the avatar,
// the thumbnail's parts, the bundles that are present and the upload id.
#include "app/models/vrchat/upload_details.h"

#include "engine/json/json_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::fuzz::readStrictly([&] { vorn::UploadDetails::read(vorn::engine::parseJson(vorn::fuzz::textOf(data, size))); });
  return 0;
}
