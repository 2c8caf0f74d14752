#include "my_application.h"

#include <gtk/gtk.h>

#include <clocale>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "engine/embedding/engine_project.h"
#include "engine/embedding/engine_view.h"
#include "engine/embedding/startup_preparation.h"
#include "engine/embedding/startup_trace.h"
#include "plugin_registration.h"
#include "vorn/build_settings.h"

struct _MyApplication {
  GtkApplication parent_instance;
  char** entrypoint_arguments;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

void my_application_use_english_texts() {
  std::setlocale(LC_ALL, "");
  // "C" exactly: gettext ignores LANGUAGE only for it (not for C.UTF-8).
  std::setlocale(LC_MESSAGES, "C");
}

// GNOME Shell expects client-side decorations; other window managers draw
// their own title bar, so there a plain title reads better. Without X11
// (Wayland) a header bar is the only title bar there is.
static gboolean my_application_use_header_bar(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  if (GDK_IS_X11_SCREEN(screen)) {
    const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
    if (g_strcmp0(wm_name, "GNOME Shell") != 0) return FALSE;
  }
#endif
  return TRUE;
}

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);

  // One window per process: a later activation raises it.
  GList* windows = gtk_application_get_windows(GTK_APPLICATION(application));
  if (windows != nullptr) {
    gtk_window_present(GTK_WINDOW(windows->data));
    return;
  }

  vorn::engine::markStartup("activate");
  // The window is made while the preparation may still run: making it
  // measures no text, so it needs neither fontconfig nor gtkmm.
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));
  if (my_application_use_header_bar(window)) {
    GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header_bar));
    gtk_header_bar_set_title(header_bar, "Vorn Uploader");
    gtk_header_bar_set_show_close_button(header_bar, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
  } else {
    gtk_window_set_title(window, "Vorn Uploader");
  }

  gtk_window_set_default_size(window, 1280, 720);
  // What the preparation made is used from here on, on this thread.
  vorn::engine::StartupPreparation::finish();
  gtk_widget_show(GTK_WIDGET(window));

  VornEngineProject* project = vorn_engine_project_new();
  vorn_engine_project_set_entrypoint_arguments(project, self->entrypoint_arguments);

  VornEngineView* view = vorn_engine_view_new(project);
  gtk_widget_show(GTK_WIDGET(view));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  fl_register_plugins(VORN_ENGINE_PLUGIN_REGISTRY(view));

  gtk_widget_grab_focus(GTK_WIDGET(view));
  g_object_unref(project);
  vorn::engine::markStartup("window-ready");
}

// Runs in every process that is started, before any instance logic.
static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments, int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  vorn::engine::markStartup("command-line");
  // The program name is not an argument of the application.
  g_strfreev(self->entrypoint_arguments);
  self->entrypoint_arguments = g_strdupv(*arguments + 1);

  g_autoptr(GError) error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }

  // In the primary instance this opens the window; a remote instance sends
  // it to the primary. Reporting the command line as not handled makes GLib
  // deliver it to the primary's "command-line" handlers as well.
  g_application_activate(application);
  *exit_status = 0;
  return FALSE;
}

// Runs in the primary instance only, during its registration.
static void my_application_startup(GApplication* application) {
  // What needs no display is prepared beside the start of GTK (the parent's
  // start-up opens the display).
  vorn::engine::StartupPreparation::begin();
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
  vorn::engine::markStartup("gtk-ready");
  // With the display open its font settings are known: the thread lays the
  // first frame's text out in them while this thread builds the window.
  vorn::engine::StartupPreparation::screenOpened(gdk_screen_get_default());
}

static void my_application_shutdown(GApplication* application) {
  // An application that ends before its first activation leaves no thread behind.
  vorn::engine::StartupPreparation::end();
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->entrypoint_arguments, g_strfreev);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
}

static void my_application_init(MyApplication* self) {}

MyApplication* my_application_new() {
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", vorn::build::kApplicationId, "flags",
                                     G_APPLICATION_HANDLES_OPEN | G_APPLICATION_HANDLES_COMMAND_LINE, nullptr));
}
