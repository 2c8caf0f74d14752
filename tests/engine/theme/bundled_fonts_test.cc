/*
 * Checks where the shipped Montserrat files are looked for and that the text libraries really pick
 * them. The folder is first worked out from sample program paths, then the real folder is
 * registered and queried, once through Fontconfig directly and once through Pango. Each query test
 * registers the fonts itself, so it can run alone and in any order.
 */
#include "engine/theme/bundled_fonts.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

#include "support/montserrat_faces.h"

namespace vorn::engine {
namespace {

TEST(BundledFontsTest, FolderIsBesideTheProgram) {
  // The program's name and its bin folder are dropped and share/vorn-uploader/fonts is added. In
  // the last row /opt/vorn/bin/../bin first folds to /opt/vorn/bin, so the result has no dots left
  // in it.
  const struct {
    const char* program;
    const char* folder;
  } cases[] = {
      {"/usr/bin/vorn_uploader", "/usr/share/vorn-uploader/fonts"},
      {"/work/build/default/bin/engine_tests", "/work/build/default/share/vorn-uploader/fonts"},
      {"/opt/vorn/bin/../bin/vorn_uploader", "/opt/vorn/share/vorn-uploader/fonts"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BundledFonts::directoryFor(c.program), c.folder);
  }
}

TEST(BundledFontsTest, RegistersTheShippedFaces) {
  const std::string folder = BundledFonts::directory();
  ASSERT_TRUE(g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) << folder << " is missing";
  EXPECT_GE(BundledFonts::registerAll(), 4);
  // Registering again adds nothing new.
  EXPECT_EQ(BundledFonts::registerAll(), BundledFonts::registerAll());
}

// Fontconfig picks our file for each weight the text styles use.
TEST(BundledFontsTest, FontconfigMatchesMontserratInEachWeight) {
  ASSERT_GE(BundledFonts::registerAll(), 4);
  const std::string folder = BundledFonts::directory();
  const struct {
    int cssWeight;
    int fcWeight;
    const char* file;
  } cases[] = {
      {400, FC_WEIGHT_REGULAR, "montserrat-latin-400-normal.ttf"},
      {500, FC_WEIGHT_MEDIUM, "montserrat-latin-500-normal.ttf"},
      {600, FC_WEIGHT_DEMIBOLD, "montserrat-latin-600-normal.ttf"},
      {700, FC_WEIGHT_BOLD, "montserrat-latin-700-normal.ttf"},
  };
  for (const auto& c : cases) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Montserrat"));
    FcPatternAddInteger(pattern, FC_WEIGHT, c.fcWeight);
    // Fontconfig expects both substitutions, the configured rules and then the defaults, before a
    // pattern is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    ASSERT_NE(match, nullptr) << c.cssWeight;
    FcChar8* file = nullptr;
    ASSERT_EQ(FcPatternGetString(match, FC_FILE, 0, &file), FcResultMatch);
    // A match alone proves little, since Fontconfig returns the nearest font it has when the
    // family is missing. The path shows that it is our file. The string belongs to the match, so
    // it is read before the match is destroyed.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file)), folder + "/" + c.file) << c.cssWeight;
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
}

// Pango, which lays out every GTK text, resolves the family to our faces.
TEST(BundledFontsTest, PangoResolvesMontserrat) {
  ASSERT_GE(BundledFonts::registerAll(), 4);
  test::expectMontserratInEachWeight(pango_cairo_font_map_get_default(),
                                     {"Montserrat 12", "Montserrat Medium 12", "Montserrat Bold 12"});
}

}  // namespace
}  // namespace vorn::engine
