// GioFiles: Files on GIO's asynchronous file calls and GLib.
#pragma once

#include "engine/platform/files.h"

namespace vorn::engine {

class GioFiles : public Files {
 public:
  std::string temporaryDirectory() override;
  std::string cacheDirectory() override;
  Task<bool> mayReplace(std::string path) override;
  Task<void> makePrivateDirectory(std::string path) override;
  Task<void> writeBytes(std::string path, std::vector<std::uint8_t> bytes) override;
  Task<std::vector<std::uint8_t>> readBytes(std::string path) override;
  Task<std::vector<std::string>> listDirectory(std::string path) override;
  std::optional<std::string> environment(std::string name) override;
};

}  // namespace vorn::engine
