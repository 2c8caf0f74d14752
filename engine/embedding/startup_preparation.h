// Start-up work that needs no display, done on a thread of its own while the
// main thread opens the display and starts GTK, the longest stretch on the
// way to the first frame (about 30 ms with the base theme, 60 ms for a bare
// window with GTK's default theme):
//  - the application library is loaded and linked (ApplicationLibrary), some
//    10 ms (libsoup is not among its libraries: engine/net/http_transport.h);
//  - fontconfig reads its configuration and takes the bundled fonts
//    (BundledFonts::addToFontconfig), some 10 ms.
// With a second core free, most of it is off the main thread's way; on two
// cores shared with the display server, GTK's start still takes part of the
// thread's time longer. Nothing on the thread touches GTK or GObject's types.
//
// The program begins it once it knows it is the primary instance (a second
// instance only hands its link over and ends), and finishes it before it
// shows its window: finish() registers gtkmm's wrappers of the toolkit's
// types on the main thread, which may need GTK's types made (some 5 ms), and
// waits for the thread, so from then on everything runs on the main thread
// as before. Until then the main thread uses neither gtkmm nor fontconfig.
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
  // Registers gtkmm's wrappers and waits for the thread begun, if any.
  // Called again, or without begin(), it returns at once.
  static void finish();
  // The library the thread loaded (taken once), or nothing when no thread
  // ran; finishes first.
  static std::optional<ApplicationLibrary> takeApplicationLibrary();
};

}  // namespace vorn::engine
