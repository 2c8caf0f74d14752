#include "doubles/memory_secret_store.h"

#include "engine/platform/secret_store_error.h"

namespace vorn::engine {

void MemorySecretStore::checkAvailable() const {
  if (unavailable_) throw SecretStoreError("secret store: not available");
}

Task<std::optional<std::string>> MemorySecretStore::read(std::string key) {
  checkAvailable();
  auto found = entries_.find(key);
  if (found == entries_.end()) co_return std::nullopt;
  co_return found->second;
}

Task<void> MemorySecretStore::write(std::string key, std::string value) {
  checkAvailable();
  entries_[std::move(key)] = std::move(value);
  co_return;
}

Task<void> MemorySecretStore::remove(std::string key) {
  checkAvailable();
  entries_.erase(key);
  co_return;
}

Task<bool> MemorySecretStore::contains(std::string key) {
  checkAvailable();
  co_return entries_.count(key) > 0;
}

}  // namespace vorn::engine
