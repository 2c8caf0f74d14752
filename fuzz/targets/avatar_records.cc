// The creator's avatar records. A record that reads must write back to a
// body that reads again as the same record.
#include <cstdlib>

#include "app/models/api/avatar.h"
#include "engine/json/json_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::fuzz::readStrictly([&] {
    const std::vector<vorn::Avatar> avatars =
        vorn::Avatar::fromList(vorn::engine::parseJson(vorn::fuzz::textOf(data, size)));
    for (const vorn::Avatar& avatar : avatars) {
      const vorn::Avatar again =
          vorn::Avatar::fromJson(vorn::engine::parseJson(vorn::engine::writeJson(avatar.toJson())));
      if (!(again == avatar)) std::abort();
    }
  });
  return 0;
}
