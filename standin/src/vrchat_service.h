#pragma once

#include "addresses.h"
#include "service.h"
#include "stand_in_state.h"
#include "vrchat_auth.h"
#include "vrchat_avatars.h"
#include "vrchat_files.h"

namespace vorn::standin {

// The VRChat host: its API under "/api/1" (every call must carry a
// User-Agent, as the real API demands) and its upload storage under
// "/storage".
class VrchatService : public Service {
 public:
  VrchatService(StandInState& state, const Addresses& addresses)
      : auth_(state), files_(state, addresses), avatars_(state) {}
  void handle(Exchange& exchange) override;

 private:
  VrchatAuth auth_;
  VrchatFiles files_;
  VrchatAvatars avatars_;
};

}  // namespace vorn::standin
