// The yardstick of the start-up benchmark: a bare gtkmm program that opens
// one empty 1280 x 720 window, under the same OpenGL policy as
// vorn_uploader (runner/without_opengl.h), so the two differ only by what
// our program does. With VORN_REPORT_FIRST_FRAME set it prints the marks
// the two programs share, as "startup <what> <microseconds>"
// (g_get_monotonic_time): "main" and "gtk-ready" (the display open), then
// "first-frame <microseconds>" at its first draw, as vorn_uploader does.
#include <glib.h>
#include <gtkmm.h>

#include <cstdio>

#include "without_opengl.h"

namespace {

const bool kReport = g_getenv("VORN_REPORT_FIRST_FRAME") != nullptr;

void mark(const char* what) {
  if (!kReport) return;
  std::printf("startup %s %" G_GINT64_FORMAT "\n", what, g_get_monotonic_time());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  mark("main");
  runner_prepare_gtk_without_opengl(argv[0]);
  auto application = Gtk::Application::create(argc, argv, "app.vorn.BareWindow", Gio::APPLICATION_NON_UNIQUE);
  application->signal_startup().connect([] { mark("gtk-ready"); }, true);
  Gtk::Window window;
  window.set_title("Bare window");
  window.set_default_size(1280, 720);
  bool report = kReport;
  window.signal_draw().connect(
      [&report](const Cairo::RefPtr<Cairo::Context>&) {
        if (report) {
          report = false;
          std::printf("first-frame %" G_GINT64_FORMAT "\n", g_get_monotonic_time());
          std::fflush(stdout);
        }
        return false;
      },
      false);
  return application->run(window);
}
