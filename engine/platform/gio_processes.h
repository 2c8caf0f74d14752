// GioProcesses: Processes on GSubprocess.
#pragma once

#include "engine/platform/processes.h"

namespace vorn::engine {

class GioProcesses : public Processes {
 public:
  Task<int> run(std::string program, std::vector<std::string> args, std::string workingDirectory) override;
  bool start(std::string program, std::vector<std::string> args, std::string workingDirectory) override;
};

}  // namespace vorn::engine
