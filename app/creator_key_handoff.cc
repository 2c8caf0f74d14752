#include "app/creator_key_handoff.h"

#include "app/services/unity_controller.h"
#include "engine/state/subscription.h"

namespace vorn {

void connectKeyHandoff(User& account) {
  UnityController::setHandoffKey([&account] { return account.loggedIn ? account.apiKey : std::string(); });
  static engine::Subscription announcements;
  announcements = account.observe([] { UnityController::startServer().detach(); });
}

}  // namespace vorn
