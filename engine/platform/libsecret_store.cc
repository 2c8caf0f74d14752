#include "engine/platform/libsecret_store.h"

#include <memory>
#include <utility>

#include "engine/async/gio_call.h"
#include "engine/platform/secret_store_error.h"

namespace vorn::engine {
namespace {

constexpr const char* kKeyAttribute = "key";

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;

struct SecretValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using Value = std::unique_ptr<SecretValue, SecretValueUnref>;

// Throws the store's error. Its message describes the service, never the value.
void throwIfFailed(GError* error) {
  if (error == nullptr) return;
  std::string message = error->message;
  g_error_free(error);
  throw SecretStoreError("secret store: " + message);
}

// Looks `key` up; the binary calls keep every byte of the value, even ones
// that are not valid UTF-8.
Task<std::optional<std::string>> lookup(const SecretSchema* schema, std::string key) {
  Attributes attributes(secret_attributes_build(schema, kKeyAttribute, key.c_str(), nullptr));
  GioResult done = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    secret_password_lookupv(schema, attributes.get(), cancel, ready, data);
  });
  GError* error = nullptr;
  Value value(secret_password_lookup_binary_finish(done.get(), &error));
  throwIfFailed(error);
  if (!value) co_return std::nullopt;
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  co_return std::string(bytes, length);
}

}  // namespace

LibsecretStore::LibsecretStore(std::string schemaName) : schemaName_(std::move(schemaName)), schema_{} {
  schema_.name = schemaName_.c_str();
  schema_.flags = SECRET_SCHEMA_NONE;
  schema_.attributes[0] = {kKeyAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema_.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
}

Task<std::optional<std::string>> LibsecretStore::read(std::string key) {
  co_return co_await lookup(&schema_, std::move(key));
}

Task<void> LibsecretStore::write(std::string key, std::string value) {
  Attributes attributes(secret_attributes_build(&schema_, kKeyAttribute, key.c_str(), nullptr));
  std::string label = "Vorn Uploader: " + key;
  Value secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
  GioResult done = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    secret_password_storev_binary(&schema_, attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(),
                                  cancel, ready, data);
  });
  GError* error = nullptr;
  secret_password_store_finish(done.get(), &error);
  throwIfFailed(error);
}

Task<void> LibsecretStore::remove(std::string key) {
  Attributes attributes(secret_attributes_build(&schema_, kKeyAttribute, key.c_str(), nullptr));
  GioResult done = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    secret_password_clearv(&schema_, attributes.get(), cancel, ready, data);
  });
  GError* error = nullptr;
  // False without an error only means there was nothing to delete.
  secret_password_clear_finish(done.get(), &error);
  throwIfFailed(error);
}

Task<bool> LibsecretStore::contains(std::string key) {
  std::optional<std::string> value = co_await lookup(&schema_, std::move(key));
  co_return value.has_value();
}

}  // namespace vorn::engine
