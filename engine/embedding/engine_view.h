// VornEngineView: the widget the program puts into its window. Once the
// program has registered its native plug-in halves, the view loads the
// application library, runs its entry with the project's arguments and shows
// the root widget the entry returns. It is also the plug-in registry.
//
// The view can hold the keyboard focus (the program gives it the focus at
// start), but Tab and Shift+Tab always move on into the root widget's
// controls and never come back to the view itself.
//
// If the library cannot be loaded, a line saying why goes to standard error
// and the view stays empty: the window opens, nothing crashes.
//
// With VORN_REPORT_FIRST_FRAME set in the environment, the view prints
// "first-frame <microseconds>" (the monotonic clock, as g_get_monotonic_time)
// when it is first drawn; the start-up benchmark reads it.
#pragma once

#include <gtk/gtk.h>

#include "engine/embedding/engine_project.h"
#include "engine/embedding/plugin_registry.h"

G_BEGIN_DECLS

#define VORN_TYPE_ENGINE_VIEW (vorn_engine_view_get_type())
G_DECLARE_FINAL_TYPE(VornEngineView, vorn_engine_view, VORN, ENGINE_VIEW, GtkBin)

// A new view that keeps a reference to `project`.
VornEngineView* vorn_engine_view_new(VornEngineProject* project);

VornEngineProject* vorn_engine_view_get_project(VornEngineView* view);

G_END_DECLS
