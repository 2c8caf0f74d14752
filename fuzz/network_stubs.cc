// The readers share their files with the remote operations. The HTTP
// client is the real one; a target answers its requests through the
// client's interceptor, so nothing goes to the network. What those
// operations use besides (the platform services, the key hand-off) is not
// compiled here: these stand in for it and trap, since no reader reaches it.
#include "app/services/unity_controller.h"
#include "app/user_agent.h"
#include "engine/platform/platform.h"

namespace vorn {

engine::Task<void> UnityController::startServer() { __builtin_trap(); }

const std::string& userAgent() {
  static const std::string agent = "VornUploader/fuzz";
  return agent;
}

namespace engine {

Platform& Platform::instance() { __builtin_trap(); }
SecretStore& Platform::secretStore() { __builtin_trap(); }

}  // namespace engine
}  // namespace vorn
