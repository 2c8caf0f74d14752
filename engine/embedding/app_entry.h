// The contract between the engine view and the application library: the
// library exports one C function under this name. It receives the entry
// point's arguments (a NULL-terminated vector, never NULL) and returns the
// application's root widget, which the view then owns.
//
// It may also export, under VORN_APP_FIRST_FRAME_FONTS_SYMBOL, a function
// that lists the pango font descriptions its first frame draws in (a
// NULL-terminated vector it keeps). The program lays text out in them
// ahead, on its start-up thread: the function must touch nothing of GTK.
#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define VORN_APP_ENTRY_SYMBOL "vorn_app_entry"
#define VORN_APP_LIBRARY_NAME "libvorn_app.so"

#define VORN_APP_FIRST_FRAME_FONTS_SYMBOL "vorn_app_first_frame_fonts"

typedef GtkWidget* (*VornAppEntry)(char** arguments);
typedef const char* const* (*VornAppFirstFrameFonts)(void);

G_END_DECLS
