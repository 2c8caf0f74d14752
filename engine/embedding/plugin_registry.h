// VornEnginePluginRegistry: hands out a registrar per native plug-in half.
// The engine view implements it; the program registers its plug-ins into it.
#pragma once

#include <glib-object.h>

#include "engine/embedding/plugin_registrar.h"

G_BEGIN_DECLS

#define VORN_TYPE_ENGINE_PLUGIN_REGISTRY (vorn_engine_plugin_registry_get_type())
G_DECLARE_INTERFACE(VornEnginePluginRegistry, vorn_engine_plugin_registry, VORN, ENGINE_PLUGIN_REGISTRY, GObject)

struct _VornEnginePluginRegistryInterface {
  GTypeInterface g_iface;
  VornEnginePluginRegistrar* (*get_registrar_for_plugin)(VornEnginePluginRegistry* registry, const char* name);
};

// A new registrar (the caller owns the reference) for the plug-in `name`.
VornEnginePluginRegistrar* vorn_engine_plugin_registry_get_registrar_for_plugin(VornEnginePluginRegistry* registry,
                                                                                const char* name);

G_END_DECLS
