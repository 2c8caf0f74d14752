// The buyer's redeemed codes with their avatars and uploads.
#include "app/models/vrchat/vrc_code.h"
#include "engine/json/json_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::fuzz::readStrictly(
      [&] { vorn::VrcCode::fromJsonList(vorn::engine::parseJson(vorn::fuzz::textOf(data, size))); });
  return 0;
}
