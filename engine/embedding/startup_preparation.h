// Start-up work that needs no display, done on a thread of its own while the
// main thread opens the display and starts GTK, the longest stretch on the
// way to the first frame (about 60 ms, and the same for a bare window):
//  - the application library is loaded and linked (ApplicationLibrary), with
//    the HTTP library and libsoup, some 10 ms;
//  - fontconfig reads its configuration and takes the bundled fonts
//    (BundledFonts::addToFontconfig), some 12 ms;
//  - gtkmm registers its wrappers of the toolkit's types, 6 ms.
// With a second core free, most of it is off the main thread's way; on two
// cores shared with the display server, GTK's start still takes about a
// third of the thread's time longer.
//
// The program begins it once it knows it is the primary instance (a second
// instance only hands its link over and ends), and finishes it before it
// makes its window: finish() waits for the thread, so from then on
// everything runs on the main thread as before. Until then the main thread
// uses neither gtkmm nor fontconfig, which the thread uses.
//
// Without begin(), nothing changes: the engine view loads the library and
// the theme registers the fonts themselves, on the main thread.
#pragma once

#include <optional>

#include "engine/embedding/application_library.h"

namespace vorn::engine {

class StartupPreparation {
 public:
  // Starts the thread; a second call does nothing.
  static void begin();
  // Waits for the thread begun, if any. Called again, it returns at once.
  static void finish();
  // The library the thread loaded (taken once), or nothing when no thread
  // ran; finishes first.
  static std::optional<ApplicationLibrary> takeApplicationLibrary();
};

}  // namespace vorn::engine
