#include "engine/platform/gtk/system_url_opener.h"

#include <gdk/gdk.h>

#include <memory>

#include "engine/async/gio_call.h"
#include "engine/platform/own_environment.h"

namespace vorn::engine {

Task<bool> SystemUrlOpener::open(std::string url) {
  // A launch context of the display lets the browser take the focus
  // (startup notification); without a display a plain one does.
  std::unique_ptr<GAppLaunchContext, decltype(&g_object_unref)> context(nullptr, &g_object_unref);
  if (GdkDisplay* display = gdk_display_get_default()) {
    context.reset(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
  } else {
    context.reset(g_app_launch_context_new());
  }
  withoutOwnEnvironment(context.get());
  GioResult done = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_app_info_launch_default_for_uri_async(url.c_str(), context.get(), cancel, ready, data);
  });
  GError* error = nullptr;
  bool launched = g_app_info_launch_default_for_uri_finish(done.get(), &error);
  if (error != nullptr) g_error_free(error);
  co_return launched;
}

}  // namespace vorn::engine
