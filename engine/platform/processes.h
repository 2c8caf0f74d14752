// Processes: starting other programs (the Unity editor) without a shell.
//
// The program is a path, or a name looked up on PATH; the arguments go to
// it as they are; the working directory is set for the child alone; the
// child inherits our environment. Its standard output and error are
// discarded so that it can never block on a full pipe, and its standard
// input is empty.
#pragma once

#include <string>
#include <vector>

#include "engine/async/task.h"

namespace vorn::engine {

class Processes {
 public:
  virtual ~Processes() = default;

  // Runs the program and waits for it to exit. The result is its exit code,
  // or 128 + the signal number when a signal ended it. A program that
  // cannot be started throws ProcessError. Destroying the task stops the
  // waiting, not the program.
  virtual Task<int> run(std::string program, std::vector<std::string> args, std::string workingDirectory) = 0;

  // Starts the program and lets it run on its own: nobody waits for it and
  // it outlives us. False when it could not be started.
  virtual bool start(std::string program, std::vector<std::string> args, std::string workingDirectory) = 0;
};

}  // namespace vorn::engine
