#pragma once

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

// A new application with the program's id, handling opened links and command
// lines itself: flags G_APPLICATION_HANDLES_OPEN | G_APPLICATION_HANDLES_COMMAND_LINE.
MyApplication* my_application_new();
