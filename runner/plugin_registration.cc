/*
 * Wires the native plug-ins into the engine by asking the registry for one registrar per plug-in
 * name and passing it straight to that plug-in's register function.
 */
#include "plugin_registration.h"

#include "engine/plugins/application_events_plugin.h"
#include "engine/plugins/secret_store_plugin.h"
#include "engine/plugins/url_opener_plugin.h"

void fl_register_plugins(VornEnginePluginRegistry* registry) {
  // The function holds this registrar only until it returns, so a plug-in that needs it for longer
  // must take its own reference.
  g_autoptr(VornEnginePluginRegistrar) secret_store_registrar =
      vorn_engine_plugin_registry_get_registrar_for_plugin(registry, "SecretStorePlugin");
  vorn_secret_store_plugin_register_with_registrar(secret_store_registrar);
  g_autoptr(VornEnginePluginRegistrar) application_events_registrar =
      vorn_engine_plugin_registry_get_registrar_for_plugin(registry, "ApplicationEventsPlugin");
  vorn_application_events_plugin_register_with_registrar(application_events_registrar);
  g_autoptr(VornEnginePluginRegistrar) url_opener_registrar =
      vorn_engine_plugin_registry_get_registrar_for_plugin(registry, "UrlOpenerPlugin");
  vorn_url_opener_plugin_register_with_registrar(url_opener_registrar);
  // g_autoptr releases the registrars in reverse order of declaration: the
  // URL opener's first, the secret store's last.
}
