/*
 * Holds the argument vector for the application's entry as a GObject property of its own. The
 * vector is never NULL between construction and finalisation, because both init and the setter
 * replace a missing one with an empty list.
 */
#include "engine/embedding/engine_project.h"

struct _VornEngineProject {
  GObject parent_instance;
  char** entrypoint_arguments;
};

G_DEFINE_TYPE(VornEngineProject, vorn_engine_project, G_TYPE_OBJECT)

static void vorn_engine_project_finalize(GObject* object) {
  VornEngineProject* self = VORN_ENGINE_PROJECT(object);
  g_strfreev(self->entrypoint_arguments);
  G_OBJECT_CLASS(vorn_engine_project_parent_class)->finalize(object);
}

static void vorn_engine_project_class_init(VornEngineProjectClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = vorn_engine_project_finalize;
}

// One zeroed element is just the terminating NULL, which makes an empty vector.
static void vorn_engine_project_init(VornEngineProject* self) { self->entrypoint_arguments = g_new0(char*, 1); }

VornEngineProject* vorn_engine_project_new(void) {
  return VORN_ENGINE_PROJECT(g_object_new(VORN_TYPE_ENGINE_PROJECT, nullptr));
}

void vorn_engine_project_set_entrypoint_arguments(VornEngineProject* project, char** arguments) {
  g_return_if_fail(VORN_IS_ENGINE_PROJECT(project));
  g_strfreev(project->entrypoint_arguments);
  project->entrypoint_arguments = arguments != nullptr ? g_strdupv(arguments) : g_new0(char*, 1);
}

char** vorn_engine_project_get_entrypoint_arguments(VornEngineProject* project) {
  g_return_val_if_fail(VORN_IS_ENGINE_PROJECT(project), nullptr);
  // Borrowed: the next set call or the project's finalisation frees it.
  return project->entrypoint_arguments;
}
