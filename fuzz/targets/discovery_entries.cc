// The public avatar listing: an array of objects or a JsonError.
#include <cstdlib>

#include "app/models/api/avatar.h"
#include "fuzz_replies.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::fuzz::answerWith(vorn::fuzz::textOf(data, size));
  auto task = vorn::Avatar::discover(false);
  if (!task.done()) std::abort();
  vorn::fuzz::readStrictly([&] {
    for (const vorn::engine::Json& entry : task.result()) {
      if (!entry.is_object()) std::abort();
    }
  });
  return 0;
}
