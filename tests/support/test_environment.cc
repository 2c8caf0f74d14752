#include "support/test_environment.h"

#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>

#include "engine/theme/base_theme.h"

namespace vorn::test {
namespace {
bool displayReady = false;
}

void initToolkit(int& argc, char**& argv) {
  // Pages are drawn with the program's own toolkit theme, as the app has it.
  engine::useBaseTheme();
  Gtk::Main::init_gtkmm_internals();
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
  // A display that is named must open: page tests would otherwise skip in
  // silence. It may turn a connection away for a moment on a loaded
  // machine, so a few tries tell that apart from one that is not there.
  for (int attempt = 0; attempt < 10 && !displayReady; ++attempt) {
    if (attempt > 0) g_usleep(300 * 1000);
    displayReady = gtk_init_check(&argc, &argv);
  }
  if (!displayReady) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "cannot open the display %s\n", name != nullptr ? name : "(Wayland)");
    std::exit(1);
  }
}

bool hasDisplay() { return displayReady; }

std::string sourcePath(const std::string& relative) { return std::string(VORN_SOURCE_DIR) + "/" + relative; }
std::string binaryPath(const std::string& relative) { return std::string(VORN_BINARY_DIR) + "/" + relative; }

}  // namespace vorn::test
