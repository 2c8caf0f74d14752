// The relay's replies to "start", "upload" and "finish" for one part, read
// by the relay step of the publish run. The step must end, with an etag,
// nothing, or the documented JsonError.
#include <cstdlib>

#include "app/models/vrchat/vorn_upload.h"
#include "fuzz_replies.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::fuzz::answerWith(vorn::fuzz::textOf(data, size));
  vorn::VrcAvatar avatar;
  avatar.id = "avtr_fuzz";
  auto task = vorn::vornUpload(1, "https://storage.invalid/part", avatar, vorn::VornUploadType::avatar);
  if (!task.done()) std::abort();  // every reply is at hand, so nothing may wait
  vorn::fuzz::readStrictly([&] {
    const auto etags = task.result();
    if (etags && (etags->size() != 1 || etags->front().empty())) std::abort();
  });
  return 0;
}
