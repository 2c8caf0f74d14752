#include "engine/embedding/heap_policy.h"
#include "engine/embedding/startup_trace.h"
#include "engine/theme/base_theme.h"
#include "my_application.h"
#include "without_opengl.h"

int main(int argc, char** argv) {
  vorn::engine::markStartup("main");
  vorn::engine::keepLargeBlocksOutOfTheHeap();
  vorn::engine::useBaseTheme();
  // The locale is set here rather than by GTK, which would translate its
  // own texts into the desktop's language. Before anything of GTK runs.
  gtk_disable_setlocale();
  my_application_use_english_texts();
  runner_prepare_gtk_without_opengl(argv[0]);
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
