// The entry of the application library: the engine view calls it once the
// program has set up its window and native plug-in halves.
#include <gmodule.h>
#include <gtkmm.h>

#include "app/creator_key_handoff.h"
#include "app/my_app.h"
#include "app/plugin_registrant.h"
#include "app/theme.h"
#include "engine/embedding/app_entry.h"
#include "engine/embedding/startup_trace.h"
#include "engine/theme/theme_manager.h"

extern "C" G_MODULE_EXPORT GtkWidget* vorn_app_entry(char** arguments) {
  vorn::registerPlugins();
  vorn::connectKeyHandoff(vorn::userProvider());
  vorn::engine::markStartup("plugins-registered");
  // gtkmm's wrappers must exist before the first gtkmm widget; GTK itself
  // was initialised by the program.
  Gtk::Main::init_gtkmm_internals();
  vorn::engine::markStartup("gtkmm-ready");
  vorn::engine::ThemeManager::instance().start(vorn::GlobalTheme::seedColor);
  vorn::engine::markStartup("theme-applied");

  auto* app = Gtk::manage(new vorn::MyApp());
  return GTK_WIDGET(app->gobj());
}
