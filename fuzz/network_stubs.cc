// The readers share their files with the remote operations. The HTTP
// client is the real one; a target answers its requests through the
// client's interceptor, so nothing goes to the network. The secret store is
// the in-memory one. What those operations use besides (the other platform
// services) is not compiled here: these stand in for it.
#include "app/user_agent.h"
#include "doubles/memory_secret_store.h"
#include "engine/platform/gtk/platform.h"

namespace vorn {

const std::string& userAgent() {
  static const std::string agent = "VornUploader/fuzz";
  return agent;
}
std::string userAgentFormedNow() { return userAgent(); }

namespace engine {

Platform& Platform::instance() {
  static Platform platform;
  return platform;
}
SecretStore& Platform::secretStore() {
  if (!secretStore_) secretStore_ = std::make_unique<MemorySecretStore>();
  return *secretStore_;
}

}  // namespace engine
}  // namespace vorn
