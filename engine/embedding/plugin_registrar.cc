/*
 * Pairs a plug-in name with a view it does not own. The constructor registers a weak pointer on
 * the view, GObject clears that field if the view goes first, and dispose unregisters it if the
 * registrar goes first.
 */
#include "engine/embedding/plugin_registrar.h"

struct _VornEnginePluginRegistrar {
  GObject parent_instance;
  GtkWidget* view;
  char* plugin_name;
};

G_DEFINE_TYPE(VornEnginePluginRegistrar, vorn_engine_plugin_registrar, G_TYPE_OBJECT)

static void vorn_engine_plugin_registrar_dispose(GObject* object) {
  VornEnginePluginRegistrar* self = VORN_ENGINE_PLUGIN_REGISTRAR(object);
  // Dispose can run more than once, and the view may already be gone. Unregistering matters
  // because GObject would otherwise later write NULL into the freed registrar.
  if (self->view != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(self->view), reinterpret_cast<gpointer*>(&self->view));
    self->view = nullptr;
  }
  G_OBJECT_CLASS(vorn_engine_plugin_registrar_parent_class)->dispose(object);
}

// The name is released here rather than in dispose, so it stays readable until the last reference
// is gone.
static void vorn_engine_plugin_registrar_finalize(GObject* object) {
  g_free(VORN_ENGINE_PLUGIN_REGISTRAR(object)->plugin_name);
  G_OBJECT_CLASS(vorn_engine_plugin_registrar_parent_class)->finalize(object);
}

static void vorn_engine_plugin_registrar_class_init(VornEnginePluginRegistrarClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = vorn_engine_plugin_registrar_dispose;
  G_OBJECT_CLASS(klass)->finalize = vorn_engine_plugin_registrar_finalize;
}

static void vorn_engine_plugin_registrar_init(VornEnginePluginRegistrar* self) {}

VornEnginePluginRegistrar* vorn_engine_plugin_registrar_new(GtkWidget* view, const char* plugin_name) {
  auto* self = VORN_ENGINE_PLUGIN_REGISTRAR(g_object_new(VORN_TYPE_ENGINE_PLUGIN_REGISTRAR, nullptr));
  self->view = view;
  // The registered address is that of the field itself, so it must be unregistered with the same
  // address.
  if (view != nullptr) g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&self->view));
  self->plugin_name = g_strdup(plugin_name);
  return self;
}

GtkWidget* vorn_engine_plugin_registrar_get_view(VornEnginePluginRegistrar* registrar) {
  g_return_val_if_fail(VORN_IS_ENGINE_PLUGIN_REGISTRAR(registrar), nullptr);
  return registrar->view;
}

const char* vorn_engine_plugin_registrar_get_plugin_name(VornEnginePluginRegistrar* registrar) {
  g_return_val_if_fail(VORN_IS_ENGINE_PLUGIN_REGISTRAR(registrar), nullptr);
  return registrar->plugin_name;
}
