// The yardstick of the start-up benchmark: a bare gtkmm program that opens
// one empty 1280 x 720 window. With VORN_REPORT_FIRST_FRAME set it prints
// "first-frame <microseconds>" (g_get_monotonic_time) at its first draw,
// as the engine view of vorn_uploader does.
#include <glib.h>
#include <gtkmm.h>

#include <cstdio>

int main(int argc, char** argv) {
  auto application = Gtk::Application::create(argc, argv, "app.vorn.BareWindow", Gio::APPLICATION_NON_UNIQUE);
  Gtk::Window window;
  window.set_title("Bare window");
  window.set_default_size(1280, 720);
  bool report = g_getenv("VORN_REPORT_FIRST_FRAME") != nullptr;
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
