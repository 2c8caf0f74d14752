// Text laid out ahead of a page, in a font map of its own. Most of a first
// page's layout (some 10 ms of it) is pango making each font the page asks
// for: fontconfig's rules for the request, the font's metrics (pango lays
// out a sample sentence for them), FreeType's hinting of its outlines. None
// of it needs the display, only the screen's font settings, so the start-up
// thread does it while the main thread builds the window, and the main
// thread then takes the map as its default (BundledFonts::adoptFontMap).
//
// Pango keeps fonts apart by those settings (antialiasing, hinting, the
// resolution): laid out with other settings than the widgets use, the
// fonts here are never found again, and the page makes its own.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <string>
#include <vector>

typedef struct _GdkScreen GdkScreen;

namespace vorn::engine {

// The font settings a screen's widgets lay their text out with.
struct FontSettings {
  FontSettings();
  FontSettings(const FontSettings& other);
  FontSettings& operator=(const FontSettings& other);
  ~FontSettings();

  static FontSettings ofScreen(GdkScreen* screen);

  cairo_font_options_t* options;
  double dpi = 96.0;
};

class FontPreload {
 public:
  // Lays text out in each of `descriptions` (pango's form, as in
  // "Montserrat,sans-serif Medium 14px") with `settings`. Touches nothing
  // of GTK: it may run on any thread, once the fonts are with fontconfig.
  FontPreload(const std::vector<std::string>& descriptions, const FontSettings& settings);
  ~FontPreload();
  FontPreload(const FontPreload&) = delete;
  FontPreload& operator=(const FontPreload&) = delete;

  PangoFontMap* fontMap() const { return fontMap_; }
  // The fonts it made, kept while it lives: for a description whose size is
  // in pixels, also the same size in points, which is how GTK's labels ask
  // for their font when they measure their characters.
  const std::vector<PangoFont*>& fonts() const { return fonts_; }

 private:
  PangoFontMap* fontMap_;
  std::vector<PangoFont*> fonts_;
};

}  // namespace vorn::engine
