// The contract between the engine view and the application library: the
// library exports one C function under this name. It receives the entry
// point's arguments (a NULL-terminated vector, never NULL) and returns the
// application's root widget, which the view then owns.
#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define VORN_APP_ENTRY_SYMBOL "vorn_app_entry"
#define VORN_APP_LIBRARY_NAME "libvorn_app.so"

typedef GtkWidget* (*VornAppEntry)(char** arguments);

G_END_DECLS
