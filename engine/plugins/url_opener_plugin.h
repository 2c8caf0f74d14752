// Native half of the URL-opener plug-in: web addresses go to the desktop's
// default handler.
#pragma once

#include "engine/embedding/plugin_registrar.h"

G_BEGIN_DECLS

void vorn_url_opener_plugin_register_with_registrar(VornEnginePluginRegistrar* registrar);

G_END_DECLS
