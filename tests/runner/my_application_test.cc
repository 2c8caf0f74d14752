// MyApplication run inside the test process, so the window and the engine
// project it made can be inspected: the arguments the engine receives, the
// title bar and the size. The run uses a D-Bus session of the test's own.
#include "my_application.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/embedding/engine_view.h"
#include "private_session_bus.h"
#include "support/test_environment.h"
#include "vorn/build_settings.h"

namespace vorn::test {
namespace {

struct Seen {
  bool remote = true;
  std::vector<std::string> engineArguments;
  std::string title;
  bool hasTitlebar = true;
  int width = 0;
  int height = 0;
  bool viewIsChild = false;
  bool viewHasFocus = false;
  // What had the keyboard after each Tab, when asked to press it.
  std::vector<GtkWidget*> tabStops;
  bool tabStopsInsideView = true;
};

struct Inspection {
  MyApplication* application;
  Seen* seen;
  int tabs = 0;
};

// Presses Tab in `window` as the keyboard would and returns the focus.
GtkWidget* pressTab(GtkWindow* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
  // Key bindings are looked up by the key's hardware code.
  GdkKeymapKey* keys = nullptr;
  gint keyCount = 0;
  guint16 keycode = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(gdkWindow)), GDK_KEY_Tab,
                                        &keys, &keyCount) &&
      keyCount > 0) {
    keycode = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->key.send_event = TRUE;
    event->key.keyval = GDK_KEY_Tab;
    event->key.hardware_keycode = keycode;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(gdkWindow))));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  return gtk_window_get_focus(window);
}

// Runs after activation and the first idle work: looks at the window, then
// ends the run.
gboolean inspect(gpointer data) {
  auto* inspection = static_cast<Inspection*>(data);
  Seen& seen = *inspection->seen;
  GList* windows = gtk_application_get_windows(GTK_APPLICATION(inspection->application));
  if (windows != nullptr) {
    GtkWindow* window = GTK_WINDOW(windows->data);
    seen.title = gtk_window_get_title(window) != nullptr ? gtk_window_get_title(window) : "";
    seen.hasTitlebar = gtk_window_get_titlebar(window) != nullptr;
    gtk_window_get_default_size(window, &seen.width, &seen.height);
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    seen.viewIsChild = child != nullptr && VORN_IS_ENGINE_VIEW(child);
    if (seen.viewIsChild) {
      seen.viewHasFocus = gtk_window_get_focus(window) == child;
      for (int tab = 0; tab < inspection->tabs; ++tab) {
        GtkWidget* focus = pressTab(window);
        seen.tabStops.push_back(focus);
        seen.tabStopsInsideView =
            seen.tabStopsInsideView && focus != nullptr && focus != child && gtk_widget_is_ancestor(focus, child);
      }
      char** arguments =
          vorn_engine_project_get_entrypoint_arguments(vorn_engine_view_get_project(VORN_ENGINE_VIEW(child)));
      for (char** argument = arguments; argument != nullptr && *argument != nullptr; ++argument) {
        seen.engineArguments.push_back(*argument);
      }
    }
    gtk_widget_destroy(GTK_WIDGET(window));
  }
  g_application_quit(G_APPLICATION(inspection->application));
  return G_SOURCE_REMOVE;
}

gboolean giveUp(gpointer data) {
  g_application_quit(G_APPLICATION(data));
  return G_SOURCE_REMOVE;
}

void onActivate(GApplication* application, gpointer data) {
  static_cast<Inspection*>(data)->seen->remote = g_application_get_is_remote(application);
  g_idle_add_full(G_PRIORITY_LOW, inspect, data, nullptr);
}

// Runs MyApplication on `argv` in this process, pressing Tab `tabs` times
// once the window is up.
Seen runInProcess(std::vector<std::string> argv, int* status, int tabs = 0) {
  Seen seen;
  MyApplication* application = my_application_new();
  Inspection inspection{application, &seen, tabs};
  // Connected after the class handler: the window exists by then.
  g_signal_connect_after(application, "activate", G_CALLBACK(onActivate), &inspection);
  const guint limit = g_timeout_add_seconds(60, giveUp, application);

  std::vector<char*> arguments;
  for (std::string& argument : argv) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  *status = g_application_run(G_APPLICATION(application), static_cast<int>(argv.size()), arguments.data());

  g_source_remove(limit);
  g_object_unref(application);
  return seen;
}

class MyApplicationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Before anything in this process connects to the session bus.
    bus_ = new PrivateSessionBus();
    g_setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), TRUE);
  }
  static void TearDownTestSuite() {
    // The process's session bus connection would end the process with
    // SIGTERM when its daemon goes; let it close quietly instead.
    if (GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      g_dbus_connection_set_exit_on_close(connection, FALSE);
      g_object_unref(connection);
    }
    delete bus_;
    bus_ = nullptr;
  }
  void SetUp() override { VORN_REQUIRE_DISPLAY(); }

  static PrivateSessionBus* bus_;
};

PrivateSessionBus* MyApplicationTest::bus_ = nullptr;

TEST_F(MyApplicationTest, StartedWithoutArgumentsTheEngineGetsAnEmptyList) {
  int status = -1;
  const Seen seen = runInProcess({"vorn_uploader"}, &status);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(seen.remote);
  ASSERT_TRUE(seen.viewIsChild);
  EXPECT_TRUE(seen.engineArguments.empty());
}

TEST_F(MyApplicationTest, TheEngineGetsTheArgumentsWithoutTheProgramName) {
  int status = -1;
  const Seen seen = runInProcess({"vorn_uploader", "vorn://uploader/upload/ABC", "second"}, &status);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(seen.remote);
  EXPECT_EQ(seen.engineArguments, (std::vector<std::string>{"vorn://uploader/upload/ABC", "second"}));
}

TEST_F(MyApplicationTest, WindowWithoutGnomeShellHasAPlainTitleAt1280By720AndTheViewFocused) {
  // The test display runs no window manager, so not GNOME Shell.
  int status = -1;
  const Seen seen = runInProcess({"vorn_uploader"}, &status);
  ASSERT_FALSE(seen.remote);
  EXPECT_EQ(seen.title, "Vorn Uploader");
  EXPECT_FALSE(seen.hasTitlebar);
  EXPECT_EQ(seen.width, 1280);
  EXPECT_EQ(seen.height, 720);
  EXPECT_TRUE(seen.viewHasFocus);
}

TEST_F(MyApplicationTest, TabMovesFromTheViewIntoItsControlsAndNeverBackToTheView) {
  int status = -1;
  // More presses than the first screen has controls, so the walk wraps.
  const Seen seen = runInProcess({"vorn_uploader"}, &status, 12);
  ASSERT_FALSE(seen.remote);
  ASSERT_TRUE(seen.viewIsChild);
  ASSERT_EQ(seen.tabStops.size(), 12u);
  EXPECT_TRUE(seen.tabStopsInsideView);
  // The walk comes round to the first control again.
  EXPECT_NE(std::find(seen.tabStops.begin() + 1, seen.tabStops.end(), seen.tabStops.front()), seen.tabStops.end());
}

TEST(MyApplicationTypeTest, IsAGtkApplicationNamedMyApplicationWithFlags12) {
  MyApplication* application = my_application_new();
  EXPECT_STREQ(G_OBJECT_TYPE_NAME(application), "MyApplication");
  EXPECT_TRUE(GTK_IS_APPLICATION(application));
  EXPECT_EQ(static_cast<int>(g_application_get_flags(G_APPLICATION(application))), 12);
  EXPECT_STREQ(g_application_get_application_id(G_APPLICATION(application)), build::kApplicationId);
  g_object_unref(application);
}

}  // namespace
}  // namespace vorn::test
