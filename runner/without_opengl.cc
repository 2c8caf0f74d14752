#include "without_opengl.h"

#include <gtk/gtk.h>

void runner_prepare_gtk_without_opengl(const char* program_path) {
  if (g_getenv("GDK_GL") != nullptr) return;

  // GDK takes the window class from the program name when it reads its
  // settings; GApplication would set the same name later, too late for that.
  if (g_get_prgname() == nullptr && program_path != nullptr) {
    g_autofree gchar* name = g_path_get_basename(program_path);
    g_set_prgname(name);
  }
  g_setenv("GDK_GL", "disable", TRUE);
  // Reads GTK's and GDK's settings from the environment now; the display is
  // opened later, by the application's start-up, as before.
  gtk_parse_args(nullptr, nullptr);
  g_unsetenv("GDK_GL");
}
