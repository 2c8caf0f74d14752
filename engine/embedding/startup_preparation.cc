#include "engine/embedding/startup_preparation.h"

#include <glib.h>
#include <gtkmm/main.h>

#include <cstdlib>
#include <thread>
#include <utility>

#include "engine/embedding/startup_trace.h"
#include "engine/theme/bundled_fonts.h"

namespace vorn::engine {
namespace {

struct Preparation {
  std::thread thread;
  std::optional<ApplicationLibrary> library;
  // When the thread finished each step (g_get_monotonic_time): marks are
  // printed from the main thread only, so they wait for finish().
  gint64 libraryAt = 0;
  gint64 doneAt = 0;
};

Preparation& preparation() {
  static Preparation state;
  return state;
}

void prepare(Preparation& state) {
  // The library first: loading it holds the dynamic loader's lock and
  // GModule's, and GTK's start on the main thread takes both some 30 ms in,
  // when it loads GIO's modules. Loaded later, after the fonts, it kept the
  // main thread waiting for it there.
  state.library = ApplicationLibrary::loadForThisProgram();
  state.libraryAt = g_get_monotonic_time();
  BundledFonts::addToFontconfig();
  state.doneAt = g_get_monotonic_time();
}

}  // namespace

void StartupPreparation::begin() {
  Preparation& state = preparation();
  if (state.thread.joinable() || state.library) return;
  // GTK ends the process with exit() when it cannot open the display, while
  // the thread runs: it is waited for then, before the process's static
  // objects (the thread's handle among them) are destroyed.
  static const bool waitedForAtExit = [] {
    std::atexit([] {
      Preparation& running = preparation();
      if (running.thread.joinable()) running.thread.join();
    });
    return true;
  }();
  (void)waitedForAtExit;
  state.thread = std::thread([&state] { prepare(state); });
}

void StartupPreparation::finish() {
  Preparation& state = preparation();
  if (!state.thread.joinable()) return;
  // gtkmm's wrappers here, while the thread may still be at the fonts: to
  // register them gtkmm asks GTK for each of its types, and some of GTK's
  // types are made on first use without a lock. Asked on the thread while
  // GTK started here, one was made twice now and then, and GTK's styles
  // broke with a flood of criticals ("cannot register existing type
  // 'GtkStyleProvider'").
  Gtk::Main::init_gtkmm_internals();
  state.thread.join();
  markStartupAt("prepared-library", state.libraryAt);
  markStartupAt("prepared", state.doneAt);
  markStartup("preparation-joined");
}

std::optional<ApplicationLibrary> StartupPreparation::takeApplicationLibrary() {
  finish();
  return std::exchange(preparation().library, std::nullopt);
}

}  // namespace vorn::engine
