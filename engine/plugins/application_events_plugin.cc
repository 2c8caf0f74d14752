#include "engine/plugins/application_events_plugin.h"

#include <gio/gio.h>

#include "engine/platform/gtk/platform.h"

namespace {

int onCommandLine(GApplication* application, GApplicationCommandLine* commandLine, gpointer) {
  int count = 0;
  g_auto(GStrv) arguments = g_application_command_line_get_arguments(commandLine, &count);
  if (count > 1 && arguments[1] != nullptr) vorn::engine::Platform::instance().deepLinks().deliver(arguments[1]);
  return 0;
}

void onOpen(GApplication* application, GFile** files, int count, const char* hint, gpointer) {
  for (int i = 0; i < count; ++i) {
    g_autofree char* uri = g_file_get_uri(files[i]);
    vorn::engine::Platform::instance().deepLinks().deliver(uri);
  }
}

// The application the view's window belongs to; before the view is in a
// window, the process's default application.
GApplication* applicationOf(GtkWidget* view) {
  if (view != nullptr) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(view);
    if (GTK_IS_WINDOW(toplevel)) {
      GtkApplication* application = gtk_window_get_application(GTK_WINDOW(toplevel));
      if (application != nullptr) return G_APPLICATION(application);
    }
  }
  return g_application_get_default();
}

}  // namespace

void vorn_application_events_plugin_register_with_registrar(VornEnginePluginRegistrar* registrar) {
  GtkWidget* view = vorn_engine_plugin_registrar_get_view(registrar);
  GApplication* application = applicationOf(view);
  if (application == nullptr) {
    g_warning("Application events: no application to listen to");
    return;
  }
  // Tied to the view: once it is gone, nothing is delivered any more.
  GObject* lifetime = view != nullptr ? G_OBJECT(view) : G_OBJECT(application);
  g_signal_connect_object(application, "command-line", G_CALLBACK(onCommandLine), lifetime, GConnectFlags(0));
  g_signal_connect_object(application, "open", G_CALLBACK(onOpen), lifetime, GConnectFlags(0));
}
