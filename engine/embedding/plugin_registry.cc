/*
 * Defines the plug-in registry interface and forwards lookups to the implementing class. The
 * default init sets no handler, so each implementer must fill the slot before a lookup is made.
 */
#include "engine/embedding/plugin_registry.h"

G_DEFINE_INTERFACE(VornEnginePluginRegistry, vorn_engine_plugin_registry, G_TYPE_OBJECT)

static void vorn_engine_plugin_registry_default_init(VornEnginePluginRegistryInterface* iface) {}

VornEnginePluginRegistrar* vorn_engine_plugin_registry_get_registrar_for_plugin(VornEnginePluginRegistry* registry,
                                                                                const char* name) {
  g_return_val_if_fail(VORN_IS_ENGINE_PLUGIN_REGISTRY(registry), nullptr);
  return VORN_ENGINE_PLUGIN_REGISTRY_GET_IFACE(registry)->get_registrar_for_plugin(registry, name);
}
