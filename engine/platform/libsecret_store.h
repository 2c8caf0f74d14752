// LibsecretStore: SecretStore on the desktop's Secret Service (libsecret).
//
// Entries live in the default collection under a schema of our own whose
// one attribute "key" holds the key; the label names the app and the key so
// a user browsing the keyring sees what each entry is.
#pragma once

#include <libsecret/secret.h>

#include <optional>
#include <string>

#include "engine/platform/secret_store.h"

namespace vorn::engine {

class LibsecretStore : public SecretStore {
 public:
  static constexpr const char* kDefaultSchemaName = "app.vorn.Uploader";

  // `schemaName` separates stores; the app uses the default.
  explicit LibsecretStore(std::string schemaName = kDefaultSchemaName);
  LibsecretStore(const LibsecretStore&) = delete;
  LibsecretStore& operator=(const LibsecretStore&) = delete;

  Task<std::optional<std::string>> read(std::string key) override;
  Task<void> write(std::string key, std::string value) override;
  Task<void> remove(std::string key) override;
  Task<bool> contains(std::string key) override;

 private:
  std::string schemaName_;
  SecretSchema schema_;
};

}  // namespace vorn::engine
