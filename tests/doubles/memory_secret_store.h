// MemorySecretStore: a SecretStore in memory, for tests. Operations finish
// at once; tests look at what was written through entries(), and can make
// the store fail to stand for a desktop without a secret service.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/platform/secret_store.h"

namespace vorn::engine {

class MemorySecretStore : public SecretStore {
 public:
  MemorySecretStore() = default;
  explicit MemorySecretStore(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {}

  Task<std::optional<std::string>> read(std::string key) override;
  Task<void> write(std::string key, std::string value) override;
  Task<void> remove(std::string key) override;
  Task<bool> contains(std::string key) override;

  const std::map<std::string, std::string>& entries() const { return entries_; }
  // While set, every operation fails with SecretStoreError.
  void setUnavailable(bool unavailable) { unavailable_ = unavailable; }

 private:
  void checkAvailable() const;

  std::map<std::string, std::string> entries_;
  bool unavailable_ = false;
};

}  // namespace vorn::engine
