#include "support/test_environment.h"

#include <gtkmm.h>

#include <cstdlib>

namespace vorn::test {
namespace {
bool displayReady = false;
}

void initToolkit(int& argc, char**& argv) {
  Gtk::Main::init_gtkmm_internals();
  if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) {
    displayReady = gtk_init_check(&argc, &argv);
  }
}

bool hasDisplay() { return displayReady; }

std::string sourcePath(const std::string& relative) { return std::string(VORN_SOURCE_DIR) + "/" + relative; }
std::string binaryPath(const std::string& relative) { return std::string(VORN_BINARY_DIR) + "/" + relative; }

}  // namespace vorn::test
