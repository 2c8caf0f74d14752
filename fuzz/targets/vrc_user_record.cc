// The VRChat sign-in's replies, read by the buyer's sign-in without
// credentials: the current user (a two-factor request or the user record)
// and the uploader service's session for it. The sign-in must end with a
// result or the documented JsonError.
#include <cstdlib>

#include "app/models/vrchat/vrc_user.h"
#include "engine/state/process_reset.h"
#include "fuzz_replies.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::VrcUser& user = vorn::VrcUser::instance();
  vorn::engine::resetProcessState();
  vorn::fuzz::answerWith(vorn::fuzz::textOf(data, size));
  auto task = user.login(std::nullopt, std::nullopt);
  if (!task.done()) std::abort();  // every reply is at hand, so nothing may wait
  vorn::fuzz::readStrictly([&] {
    const vorn::VrcUser::LoginResult result = task.result();
    if (result.first && result.second) std::abort();  // a kind or a message, never both
    if (user.loggedIn && (user.id.empty() && user.session.empty())) std::abort();
  });
  // The cookie's removal for an account that may not upload runs on.
  return 0;
}
