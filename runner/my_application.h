#pragma once

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

// A new application with the program's id, handling opened links and command
// lines itself: flags G_APPLICATION_HANDLES_OPEN | G_APPLICATION_HANDLES_COMMAND_LINE.
MyApplication* my_application_new();

// Takes the desktop's locale for everything but messages, which stay in
// English (US), the only language of the program: GTK's own texts (the
// menus of text fields, the file choosers) then match the program's. The
// environment is left as it is, so programs started from here (the browser,
// the Unity editor) still speak the user's language. Called at the start
// of main, after gtk_disable_setlocale() and before GTK starts.
void my_application_use_english_texts();
