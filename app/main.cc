// The entry of the application library: the engine view calls it once the
// program has set up its window and native plug-in halves.
#include <gmodule.h>
#include <gtkmm.h>

#include <string>
#include <vector>

#include "app/creator_key_handoff.h"
#include "app/first_frame_fonts.h"
#include "app/my_app.h"
#include "app/plugin_registrant.h"
#include "app/theme.h"
#include "engine/embedding/app_entry.h"
#include "engine/embedding/startup_trace.h"
#include "engine/theme/theme_manager.h"

// Called on the program's start-up thread: it touches nothing of GTK.
extern "C" G_MODULE_EXPORT const char* const* vorn_app_first_frame_fonts() {
  static const std::vector<std::string> descriptions = vorn::firstFrameFonts();
  static const std::vector<const char*> vector = [] {
    std::vector<const char*> pointers;
    for (const std::string& description : descriptions) pointers.push_back(description.c_str());
    pointers.push_back(nullptr);
    return pointers;
  }();
  return vector.data();
}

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
