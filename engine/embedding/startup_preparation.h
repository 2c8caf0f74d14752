// Start-up work that needs no display, done on a thread of its own while the
// main thread opens the display and starts GTK, the longest stretch on the
// way to the first frame (about 30 ms with the base theme, 60 ms for a bare
// window with GTK's default theme):
//  - the application library is loaded and linked (ApplicationLibrary), some
//    10 ms (libsoup is not among its libraries: engine/net/http_transport.h);
//  - fontconfig reads its configuration and takes the bundled fonts
//    (BundledFonts::addToFontconfig), some 10 ms;
//  - once the display is open and its font settings known, the text of the
//    application's first frame is laid out in a font map of its own
//    (FontPreload), some 10 ms that the main thread spends building the
//    window and the application's widgets.
// With a second core free, most of it is off the main thread's way; on two
// cores shared with the display server, GTK's start still takes part of the
// thread's time longer. Nothing on the thread touches GTK or GObject's types.
//
// The program begins it once it knows it is the primary instance (a second
// instance only hands its link over and ends). finish(), before the window
// is shown, registers gtkmm's wrappers of the toolkit's types on the main
// thread, which may need GTK's types made (some 5 ms), and waits for the
// library and the fonts' registration. The application's first layout waits
// for the rest (adoptFirstFrameFonts) and takes the thread's font map as the
// main thread's default. Until then the main thread uses neither gtkmm nor
// fontconfig, nor pango for the application's text.
//
// Without begin(), nothing changes: the engine view loads the library and
// the theme registers the fonts themselves, on the main thread.
#pragma once

#include <optional>

#include "engine/embedding/application_library.h"

typedef struct _GdkScreen GdkScreen;

namespace vorn::engine {

class StartupPreparation {
 public:
  // Starts the thread; a second call does nothing until end().
  static void begin();
  // The display is open: the thread lays the first frame's text out with
  // `screen`'s font settings. Without it the thread skips that step.
  static void screenOpened(GdkScreen* screen);
  // Registers gtkmm's wrappers and waits for the library and the fonts'
  // registration. Called again, or without begin(), it returns at once.
  static void finish();
  // The library the thread loaded (taken once), or nothing when no thread
  // ran; finishes first.
  static std::optional<ApplicationLibrary> takeApplicationLibrary();
  // Waits for the thread to end and makes the font map it laid the first
  // frame's text out in this thread's default.
  static void adoptFirstFrameFonts();
  // Waits for the thread to end, skipping what it has not begun, and drops
  // the library if it was not taken: at shutdown, and at exit.
  static void end();
};

}  // namespace vorn::engine
