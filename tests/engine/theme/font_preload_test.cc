// Fonts laid out ahead on another thread are the very fonts the main
// thread's text finds afterwards, as long as the font settings agree.
#include "engine/theme/font_preload.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/theme/bundled_fonts.h"

namespace vorn::engine {
namespace {

// The order matters below: the fonts come out in pairs, pixels then points, so index 2 is the
// Medium face at 14px.
const std::vector<std::string> kDescriptions = {"Montserrat,sans-serif Bold 72px", "Montserrat,sans-serif Medium 14px"};

// Fixed options in place of the machine's own, so both sides of a comparison start from known
// values.
FontSettings slightlyHinted() {
  FontSettings settings;
  cairo_font_options_set_antialias(settings.options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(settings.options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(settings.options, CAIRO_HINT_METRICS_ON);
  return settings;
}

std::unique_ptr<FontPreload> preloadOnAThread(const FontSettings& settings) {
  std::unique_ptr<FontPreload> preload;
  std::thread thread([&] { preload = std::make_unique<FontPreload>(kDescriptions, settings); });
  // Joining makes sure the preload is complete and visible to this thread before it is returned.
  thread.join();
  return preload;
}

// The font this thread's text gets for `description` in `fontMap`.
PangoFont* fontFor(PangoFontMap* fontMap, const FontSettings& settings, const char* description) {
  // A new context on the same map finds a cached font only if description, options and resolution
  // all agree. That is why the tests can compare plain pointers.
  PangoContext* context = pango_font_map_create_context(fontMap);
  pango_cairo_context_set_font_options(context, settings.options);
  pango_cairo_context_set_resolution(context, settings.dpi);
  PangoFontDescription* wanted = pango_font_description_from_string(description);
  PangoFont* font = pango_context_load_font(context, wanted);
  pango_font_description_free(wanted);
  g_object_unref(context);
  g_object_unref(font);  // still held by the map's caches
  return font;
}

class FontPreloadTest : public testing::Test {
 protected:
  // The faces must be known to Fontconfig before any lookup, or another family would stand in for
  // Montserrat.
  void SetUp() override { ASSERT_GE(BundledFonts::addToFontconfig(), 4); }
};

TEST_F(FontPreloadTest, TextWithTheSameSettingsFindsTheFontsMadeAhead) {
  const FontSettings settings = slightlyHinted();
  auto preload = preloadOnAThread(settings);
  // Each description in pixels, then in points.
  ASSERT_EQ(preload->fonts().size(), 4u);
  // At 96 dpi a pixel is three quarters of a point, so 72px equals 54 points and 14px equals 10.5.
  const char* forms[] = {"Montserrat,sans-serif Bold 72px", "Montserrat,sans-serif Bold 54",
                         "Montserrat,sans-serif Medium 14px", "Montserrat,sans-serif Medium 10.5"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(fontFor(preload->fontMap(), settings, forms[i]), preload->fonts()[i]) << forms[i];
  }
  PangoFontDescription* made = pango_font_describe_with_absolute_size(preload->fonts()[2]);
  EXPECT_STREQ(pango_font_description_get_family(made), "Montserrat");
  EXPECT_EQ(pango_font_description_get_weight(made), PANGO_WEIGHT_MEDIUM);
  // Pango counts sizes in units of 1/1024, so 14 pixels read back as 14336.
  EXPECT_EQ(pango_font_description_get_size(made), 14 * PANGO_SCALE);
  pango_font_description_free(made);
}

TEST_F(FontPreloadTest, OtherSettingsMakeFontsOfTheirOwn) {
  const FontSettings settings = slightlyHinted();
  auto preload = preloadOnAThread(settings);
  FontSettings unhinted = settings;
  cairo_font_options_set_hint_style(unhinted.options, CAIRO_HINT_STYLE_NONE);
  FontSettings sharper = settings;
  sharper.dpi = 120;
  for (const FontSettings* other : {&unhinted, &sharper}) {
    // The map is the one that was filled ahead, so a different font can only come from the
    // settings. The size is in pixels and does not grow with the dpi, yet 120 dpi must still lead
    // to a font of its own.
    EXPECT_NE(fontFor(preload->fontMap(), *other, "Montserrat,sans-serif Medium 14px"), preload->fonts()[2]);
  }
}

TEST(FontSettingsTest, AreTheScreensOptionsAndResolution) {
  GdkScreen* screen = gdk_screen_get_default();
  ASSERT_NE(screen, nullptr);
  const double resolution = gdk_screen_get_resolution(screen);
  // Copied, because the screen owns the options it returns and they are replaced a few lines
  // below.
  cairo_font_options_t* before = cairo_font_options_copy(gdk_screen_get_font_options(screen));

  const FontSettings hinted = slightlyHinted();
  gdk_screen_set_font_options(screen, hinted.options);
  gdk_screen_set_resolution(screen, 120);
  const FontSettings taken = FontSettings::ofScreen(screen);
  EXPECT_TRUE(cairo_font_options_equal(taken.options, hinted.options));
  EXPECT_EQ(taken.dpi, 120);
  // A screen without a resolution of its own lays text out at 96 dpi.
  gdk_screen_set_resolution(screen, -1);
  EXPECT_EQ(FontSettings::ofScreen(screen).dpi, 96);

  // The screen is shared by the whole test program, so its own values are put back. The checks
  // since the change are all EXPECT, which do not return, so a failed one still gets here.
  gdk_screen_set_resolution(screen, resolution);
  gdk_screen_set_font_options(screen, before);
  cairo_font_options_destroy(before);
}

}  // namespace
}  // namespace vorn::engine
