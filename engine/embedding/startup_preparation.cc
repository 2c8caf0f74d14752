#include "engine/embedding/startup_preparation.h"

#include <glib.h>
#include <gtkmm/main.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/embedding/startup_trace.h"
#include "engine/theme/bundled_fonts.h"
#include "engine/theme/font_preload.h"

namespace vorn::engine {
namespace {

struct Preparation {
  std::thread thread;
  std::mutex lock;
  std::condition_variable changed;
  // Set by the thread, under the lock.
  bool registered = false;
  // Set by the main thread, under the lock: what the thread waits for after
  // the registration.
  std::optional<FontSettings> screen;
  bool ending = false;

  std::optional<ApplicationLibrary> library;
  std::vector<std::string> firstFrameFonts;
  std::unique_ptr<FontPreload> fonts;
  // When the thread finished each step (g_get_monotonic_time): marks are
  // printed from the main thread only, so they wait.
  gint64 libraryAt = 0;
  gint64 registeredAt = 0;
  gint64 fontsAt = 0;
  bool finished = false;  // finish() has run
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
  state.firstFrameFonts = state.library->firstFrameFonts();
  state.libraryAt = g_get_monotonic_time();
  BundledFonts::addToFontconfig();

  std::unique_lock<std::mutex> held(state.lock);
  state.registered = true;
  state.registeredAt = g_get_monotonic_time();
  state.changed.notify_all();
  state.changed.wait(held, [&state] { return state.screen.has_value() || state.ending; });
  if (state.ending || state.firstFrameFonts.empty()) return;
  const FontSettings settings = *state.screen;
  held.unlock();
  auto fonts = std::make_unique<FontPreload>(state.firstFrameFonts, settings);
  held.lock();
  state.fonts = std::move(fonts);
  state.fontsAt = g_get_monotonic_time();
}

void join(Preparation& state) {
  if (state.thread.joinable()) state.thread.join();
}

}  // namespace

void StartupPreparation::begin() {
  Preparation& state = preparation();
  if (state.thread.joinable() || state.library) return;
  // GTK ends the process with exit() when it cannot open the display, while
  // the thread runs: it is stopped then, before the process's static
  // objects (the thread's handle among them) are destroyed.
  static const bool endedAtExit = [] {
    std::atexit([] { StartupPreparation::end(); });
    return true;
  }();
  (void)endedAtExit;
  state.registered = false;
  state.screen.reset();
  state.ending = false;
  state.finished = false;
  state.fonts.reset();
  state.thread = std::thread([&state] { prepare(state); });
}

void StartupPreparation::screenOpened(GdkScreen* screen) {
  Preparation& state = preparation();
  if (!state.thread.joinable()) return;
  FontSettings settings = FontSettings::ofScreen(screen);
  std::lock_guard<std::mutex> held(state.lock);
  if (state.screen || state.ending) return;
  state.screen = std::move(settings);
  state.changed.notify_all();
}

void StartupPreparation::finish() {
  Preparation& state = preparation();
  if (!state.thread.joinable() || state.finished) return;
  // gtkmm's wrappers here, while the thread may still be at the fonts: to
  // register them gtkmm asks GTK for each of its types, and some of GTK's
  // types are made on first use without a lock. Asked on the thread while
  // GTK started here, one was made twice now and then, and GTK's styles
  // broke with a flood of criticals ("cannot register existing type
  // 'GtkStyleProvider'").
  Gtk::Main::init_gtkmm_internals();
  {
    std::unique_lock<std::mutex> held(state.lock);
    state.changed.wait(held, [&state] { return state.registered; });
  }
  state.finished = true;
  markStartupAt("prepared-library", state.libraryAt);
  markStartupAt("prepared", state.registeredAt);
  markStartup("preparation-joined");
}

std::optional<ApplicationLibrary> StartupPreparation::takeApplicationLibrary() {
  finish();
  return std::exchange(preparation().library, std::nullopt);
}

void StartupPreparation::adoptFirstFrameFonts() {
  Preparation& state = preparation();
  if (!state.thread.joinable()) return;
  finish();
  {
    // A program that never said its screen is open gets no fonts laid out.
    std::lock_guard<std::mutex> held(state.lock);
    if (!state.screen) state.ending = true;
    state.changed.notify_all();
  }
  join(state);
  if (state.fonts) {
    BundledFonts::adoptFontMap(state.fonts->fontMap());
    markStartupAt("fonts-laid-out", state.fontsAt);
  }
  markStartup("fonts-adopted");
}

void StartupPreparation::end() {
  Preparation& state = preparation();
  {
    std::lock_guard<std::mutex> held(state.lock);
    state.ending = true;
    state.changed.notify_all();
  }
  join(state);
  state.library.reset();
}

}  // namespace vorn::engine
