#include "engine/platform/sandbox.h"

#include <utility>

namespace vorn::engine {

Launch Sandbox::onHost(Launch launch) {
  if (!sandboxed()) return launch;
  std::vector<std::string> args = {"--host", "--directory=" + launch.workingDirectory, std::move(launch.program)};
  for (std::string& arg : launch.args) args.push_back(std::move(arg));
  // flatpak-spawn itself runs in the sandbox, in our own working directory.
  return Launch{"flatpak-spawn", std::move(args), ""};
}

}  // namespace vorn::engine
