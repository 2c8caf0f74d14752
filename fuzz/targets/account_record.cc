// The creator's account record, as sign-in and the account fetch read it.
#include "app/models/api/account_record.h"

#include "engine/json/json_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::fuzz::readStrictly(
      [&] { vorn::AccountRecord::fromJson(vorn::engine::parseJson(vorn::fuzz::textOf(data, size))); });
  return 0;
}
