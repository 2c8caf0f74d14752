#include "engine/embedding/engine_view.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "engine/diagnostics/console.h"
#include "engine/embedding/application_library.h"
#include "engine/embedding/startup_preparation.h"
#include "engine/embedding/startup_trace.h"

struct _VornEngineView {
  GtkBin parent_instance;
  VornEngineProject* project;
  guint start_source;
  gboolean report_first_frame;
  gboolean laid_out;
};

static void vorn_engine_view_plugin_registry_iface_init(VornEnginePluginRegistryInterface* iface);

G_DEFINE_TYPE_WITH_CODE(VornEngineView, vorn_engine_view, GTK_TYPE_BIN,
                        G_IMPLEMENT_INTERFACE(VORN_TYPE_ENGINE_PLUGIN_REGISTRY,
                                              vorn_engine_view_plugin_registry_iface_init))

static VornEnginePluginRegistrar* vorn_engine_view_get_registrar_for_plugin(VornEnginePluginRegistry* registry,
                                                                            const char* name) {
  return vorn_engine_plugin_registrar_new(GTK_WIDGET(registry), name);
}

static void vorn_engine_view_plugin_registry_iface_init(VornEnginePluginRegistryInterface* iface) {
  iface->get_registrar_for_plugin = vorn_engine_view_get_registrar_for_plugin;
}

// Runs the application's entry; see the header for what happens on failure.
static gboolean vorn_engine_view_start(gpointer data) {
  VornEngineView* self = VORN_ENGINE_VIEW(data);
  self->start_source = 0;

  using vorn::engine::ApplicationLibrary;
  vorn::engine::markStartup("library-load");
  // Loaded while GTK started, when the program began the preparation.
  std::optional<ApplicationLibrary> prepared = vorn::engine::StartupPreparation::takeApplicationLibrary();
  const ApplicationLibrary library = prepared ? std::move(*prepared) : ApplicationLibrary::loadForThisProgram();
  vorn::engine::markStartup("library-loaded");
  if (!library.loaded()) {
    std::string message = "Could not load the application library ";
    message.append(VORN_APP_LIBRARY_NAME).append(":\n").append(library.error());
    vorn::engine::consoleLine(message, vorn::engine::Console::errors);
    return G_SOURCE_REMOVE;
  }
  GtkWidget* root = library.entry()(vorn_engine_project_get_entrypoint_arguments(self->project));
  if (root == nullptr) {
    std::string message = "The application library ";
    message.append(library.path()).append(" returned no root widget");
    vorn::engine::consoleLine(message, vorn::engine::Console::errors);
    return G_SOURCE_REMOVE;
  }
  vorn::engine::markStartup("entry-returned");
  // Before the application's widgets measure any text: the entry only
  // builds them.
  vorn::engine::StartupPreparation::adoptFirstFrameFonts();
  gtk_container_add(GTK_CONTAINER(self), root);
  gtk_widget_show(root);
  return G_SOURCE_REMOVE;
}

static gboolean vorn_engine_view_draw(GtkWidget* widget, cairo_t* cr) {
  VornEngineView* self = VORN_ENGINE_VIEW(widget);
  gboolean handled = GTK_WIDGET_CLASS(vorn_engine_view_parent_class)->draw(widget, cr);
  if (self->report_first_frame) {
    self->report_first_frame = FALSE;
    vorn::engine::consoleLine("first-frame " + std::to_string(g_get_monotonic_time()));
  }
  return handled;
}

static void vorn_engine_view_size_allocate(GtkWidget* widget, GtkAllocation* allocation) {
  VornEngineView* self = VORN_ENGINE_VIEW(widget);
  if (!self->laid_out) vorn::engine::markStartup("first-layout");
  GTK_WIDGET_CLASS(vorn_engine_view_parent_class)->size_allocate(widget, allocation);
  if (!self->laid_out) vorn::engine::markStartup("first-layout-done");
  self->laid_out = TRUE;
}

// The view holds the keyboard only until the user moves it: Tab and
// Shift+Tab go into the content and walk its controls, and at either end
// they leave the view so the window wraps around to the other end. The view
// never takes the focus back itself, so nothing invisible is ever focused.
static gboolean vorn_engine_view_focus(GtkWidget* widget, GtkDirectionType direction) {
  GtkWidget* content = gtk_bin_get_child(GTK_BIN(widget));
  return content != nullptr && gtk_widget_child_focus(content, direction);
}

static void vorn_engine_view_dispose(GObject* object) {
  VornEngineView* self = VORN_ENGINE_VIEW(object);
  if (self->start_source != 0) {
    g_source_remove(self->start_source);
    self->start_source = 0;
  }
  g_clear_object(&self->project);
  G_OBJECT_CLASS(vorn_engine_view_parent_class)->dispose(object);
}

static void vorn_engine_view_class_init(VornEngineViewClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = vorn_engine_view_dispose;
  GTK_WIDGET_CLASS(klass)->draw = vorn_engine_view_draw;
  GTK_WIDGET_CLASS(klass)->size_allocate = vorn_engine_view_size_allocate;
  GTK_WIDGET_CLASS(klass)->focus = vorn_engine_view_focus;
}

static void vorn_engine_view_init(VornEngineView* self) {
  // Focusable so the program can give it the keyboard at start; see
  // vorn_engine_view_focus for how the keyboard moves on from there.
  gtk_widget_set_can_focus(GTK_WIDGET(self), TRUE);
  self->report_first_frame = g_getenv("VORN_REPORT_FIRST_FRAME") != nullptr;
}

VornEngineView* vorn_engine_view_new(VornEngineProject* project) {
  auto* self = VORN_ENGINE_VIEW(g_object_new(VORN_TYPE_ENGINE_VIEW, nullptr));
  self->project = VORN_ENGINE_PROJECT(g_object_ref(project));
  // The entry runs from the main loop, after the program has finished
  // activating and registered the native plug-in halves that the app side
  // uses; at default priority it still runs before the first frame is drawn.
  self->start_source = g_idle_add_full(G_PRIORITY_DEFAULT, vorn_engine_view_start, self, nullptr);
  return self;
}

VornEngineProject* vorn_engine_view_get_project(VornEngineView* view) {
  g_return_val_if_fail(VORN_IS_ENGINE_VIEW(view), nullptr);
  return view->project;
}
