// SecretStore: the desktop's store of secrets, reached by text keys.
//
// The app keeps its credentials here ("vrc-cookie", "creator-session") and
// reads the Unity editors folder ("unity"). Every operation is asynchronous;
// a store that cannot be reached fails the task with SecretStoreError.
// Values are secrets: implementations never print them.
#pragma once

#include <optional>
#include <string>

#include "engine/async/task.h"

namespace vorn::engine {

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // The value under `key`, or nullopt when there is none.
  virtual Task<std::optional<std::string>> read(std::string key) = 0;
  // Stores `value` under `key`, replacing an earlier value.
  virtual Task<void> write(std::string key, std::string value) = 0;
  // Deletes `key`; deleting a key that is not there is not an error.
  virtual Task<void> remove(std::string key) = 0;
  virtual Task<bool> contains(std::string key) = 0;
};

}  // namespace vorn::engine
