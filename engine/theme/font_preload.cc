#include "engine/theme/font_preload.h"

#include <gdk/gdk.h>
#include <pango/pangocairo.h>

namespace vorn::engine {
namespace {

// One glyph: its ink extents load the face's outlines and set up FreeType's
// hinting for the face and the size. Every further glyph costs as much
// again when it is drawn, so more text here would gain nothing.
constexpr const char* kSample = "x";

// A size in pixels in points (CSS's 96 pixels to 72 points, whatever the
// screen's resolution): GTK's labels ask for their font so when they
// measure their characters. Nothing for a size in points.
PangoFontDescription* inPoints(const PangoFontDescription* description) {
  if (!pango_font_description_get_size_is_absolute(description)) return nullptr;
  PangoFontDescription* points = pango_font_description_copy(description);
  pango_font_description_set_size(points, pango_font_description_get_size(description) * 3 / 4);
  return points;
}

}  // namespace

FontSettings::FontSettings() : options(cairo_font_options_create()) {}

FontSettings::FontSettings(const FontSettings& other)
    : options(cairo_font_options_copy(other.options)), dpi(other.dpi) {}

FontSettings& FontSettings::operator=(const FontSettings& other) {
  if (this != &other) {
    cairo_font_options_destroy(options);
    options = cairo_font_options_copy(other.options);
    dpi = other.dpi;
  }
  return *this;
}

FontSettings::~FontSettings() { cairo_font_options_destroy(options); }

FontSettings FontSettings::ofScreen(GdkScreen* screen) {
  FontSettings settings;
  if (screen == nullptr) return settings;
  // As GTK's widgets set up their pango context: the screen's options, and
  // its resolution, which GTK's styles take as 96 when none is set.
  if (const cairo_font_options_t* options = gdk_screen_get_font_options(screen)) {
    cairo_font_options_destroy(settings.options);
    settings.options = cairo_font_options_copy(options);
  }
  const double resolution = gdk_screen_get_resolution(screen);
  if (resolution > 0) settings.dpi = resolution;
  return settings;
}

FontPreload::FontPreload(const std::vector<std::string>& descriptions, const FontSettings& settings)
    : fontMap_(pango_cairo_font_map_new()) {
  PangoContext* context = pango_font_map_create_context(fontMap_);
  pango_cairo_context_set_font_options(context, settings.options);
  pango_cairo_context_set_resolution(context, settings.dpi);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_text(layout, kSample, -1);
  for (const std::string& description : descriptions) {
    PangoFontDescription* given = pango_font_description_from_string(description.c_str());
    if (PangoFont* font = pango_context_load_font(context, given)) fonts_.push_back(font);
    // Laid out, the font gets its metrics (pango lays a sample sentence
    // out for them) and its shaping data.
    pango_layout_set_font_description(layout, given);
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    if (PangoFontDescription* points = inPoints(given)) {
      if (PangoFont* font = pango_context_load_font(context, points)) fonts_.push_back(font);
      pango_font_metrics_unref(pango_context_get_metrics(context, points, nullptr));
      pango_font_description_free(points);
    }
    pango_font_description_free(given);
  }
  g_object_unref(layout);
  g_object_unref(context);
}

FontPreload::~FontPreload() {
  for (PangoFont* font : fonts_) g_object_unref(font);
  g_object_unref(fontMap_);
}

}  // namespace vorn::engine
