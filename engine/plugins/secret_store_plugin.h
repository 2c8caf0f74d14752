// Native half of the secret-store plug-in: puts the desktop's Secret Service
// behind the engine's SecretStore interface.
#pragma once

#include "engine/embedding/plugin_registrar.h"

G_BEGIN_DECLS

void vorn_secret_store_plugin_register_with_registrar(VornEnginePluginRegistrar* registrar);

G_END_DECLS
