#include "app/services/unity_controller.h"

#include <memory>
#include <string>

#include "app/models/api/user.h"
#include "app/services/key_handoff_server.h"

namespace vorn {
namespace {

std::uint16_t& configuredPort() {
  static std::uint16_t port = KeyHandoffServer::kDefaultPort;
  return port;
}

// One listener for the process, created at the first start and never closed
// (except when a test moves it to another port).
std::unique_ptr<KeyHandoffServer>& handoffServer() {
  static std::unique_ptr<KeyHandoffServer> server;
  return server;
}

std::string handoffPayload() { return User::instance().apiKey + "\n" + std::to_string(UnityController::sdkAvatarId); }

}  // namespace

engine::Task<void> UnityController::startServer() {
  std::unique_ptr<KeyHandoffServer>& server = handoffServer();
  if (!server) server = std::make_unique<KeyHandoffServer>(handoffPayload, configuredPort());
  server->start();
  co_return;
}

std::uint16_t UnityController::handoffPort() {
  const std::unique_ptr<KeyHandoffServer>& server = handoffServer();
  return server && server->listening() ? server->port() : 0;
}

void UnityController::setHandoffPortForTests(std::uint16_t port) {
  handoffServer().reset();
  configuredPort() = port;
}

}  // namespace vorn
