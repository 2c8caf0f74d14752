// VornEngineProject: what the engine needs to start the application library:
// the entry point's arguments. A GObject so that the program and the engine
// view can share it by reference; the view keeps it alive.
#pragma once

#include <glib-object.h>

G_BEGIN_DECLS

#define VORN_TYPE_ENGINE_PROJECT (vorn_engine_project_get_type())
G_DECLARE_FINAL_TYPE(VornEngineProject, vorn_engine_project, VORN, ENGINE_PROJECT, GObject)

// A project whose entry-point arguments are an empty list.
VornEngineProject* vorn_engine_project_new(void);

// Copies the NULL-terminated vector; NULL stands for an empty list.
void vorn_engine_project_set_entrypoint_arguments(VornEngineProject* project, char** arguments);

// The arguments the application's entry receives; never NULL, owned by the project.
char** vorn_engine_project_get_entrypoint_arguments(VornEngineProject* project);

G_END_DECLS
