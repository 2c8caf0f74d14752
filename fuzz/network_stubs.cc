// The readers share their files with the remote operations, which the fuzz
// targets never call. These stand in for the HTTP client, the platform
// services, the user agent and the key hand-off that those operations use, so the targets
// link without the toolkit; reaching one is a bug in a target, so it traps.
#include "app/services/unity_controller.h"
#include "app/user_agent.h"
#include "engine/net/http_client.h"
#include "engine/platform/platform.h"

namespace vorn {

engine::Task<void> UnityController::startServer() { __builtin_trap(); }
const std::string& userAgent() { __builtin_trap(); }

namespace engine {

HttpClient& HttpClient::shared() { __builtin_trap(); }
Task<HttpResponse> HttpClient::send(HttpRequest) { __builtin_trap(); }
Platform& Platform::instance() { __builtin_trap(); }
SecretStore& Platform::secretStore() { __builtin_trap(); }

}  // namespace engine
}  // namespace vorn
