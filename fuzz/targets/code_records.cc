// The creator's code records in both forms: the avatars with their codes
// (the codes listing) and a single code (the lookup).
#include "app/models/api/code.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::fuzz::readStrictly([&] {
    const vorn::engine::Json document = vorn::engine::parseJson(vorn::fuzz::textOf(data, size));
    vorn::fuzz::readStrictly([&] { vorn::AvatarCodeList::fromJsonList(vorn::engine::JsonReader(document)); });
    vorn::fuzz::readStrictly([&] { vorn::Code::fromJsonList(vorn::engine::JsonReader(document)); });
    vorn::Code::fromJson(document);
  });
  return 0;
}
