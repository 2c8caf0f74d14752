#include "engine/plugins/secret_store_plugin.h"

#include <memory>

#include "engine/platform/gtk/platform.h"
#include "engine/platform/libsecret_store.h"

void vorn_secret_store_plugin_register_with_registrar(VornEnginePluginRegistrar* registrar) {
  vorn::engine::Platform::instance().setSecretStore(std::make_unique<vorn::engine::LibsecretStore>());
}
