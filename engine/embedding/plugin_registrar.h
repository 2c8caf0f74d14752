// VornEnginePluginRegistrar: what a native plug-in half receives when it is
// registered: its name and the engine view it serves (weakly held, so a
// plug-in outliving its view sees NULL rather than a dangling pointer).
#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define VORN_TYPE_ENGINE_PLUGIN_REGISTRAR (vorn_engine_plugin_registrar_get_type())
G_DECLARE_FINAL_TYPE(VornEnginePluginRegistrar, vorn_engine_plugin_registrar, VORN, ENGINE_PLUGIN_REGISTRAR, GObject)

VornEnginePluginRegistrar* vorn_engine_plugin_registrar_new(GtkWidget* view, const char* plugin_name);

// The engine view, or NULL once it is gone.
GtkWidget* vorn_engine_plugin_registrar_get_view(VornEnginePluginRegistrar* registrar);

const char* vorn_engine_plugin_registrar_get_plugin_name(VornEnginePluginRegistrar* registrar);

G_END_DECLS
