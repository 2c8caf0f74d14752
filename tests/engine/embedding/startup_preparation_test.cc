// The start-up preparation: what its thread makes is what the main thread
// would otherwise make itself, handed over once.
#include "engine/embedding/startup_preparation.h"

#include <fontconfig/fontconfig.h>
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <set>
#include <string>
#include <vector>

#include "engine/theme/bundled_fonts.h"
#include "support/montserrat_faces.h"
#include "support/test_environment.h"

namespace vorn::engine {
namespace {

class StartupPreparationTest : public testing::Test {
 protected:
  void TearDown() override { StartupPreparation::end(); }
};

TEST_F(StartupPreparationTest, HandsOverTheAppLibraryItLoadedOnce) {
  StartupPreparation::begin();
  // A second call starts nothing more.
  StartupPreparation::begin();
  std::optional<ApplicationLibrary> library = StartupPreparation::takeApplicationLibrary();
  ASSERT_TRUE(library.has_value());
  ASSERT_TRUE(library->loaded()) << library->error();
  EXPECT_NE(library->entry(), nullptr);
  EXPECT_EQ(library->path(), test::binaryPath("bin/../lib/libvorn_app.so"));
  EXPECT_FALSE(StartupPreparation::takeApplicationLibrary().has_value());
}

TEST_F(StartupPreparationTest, WithoutAThreadThereIsNothingToTake) {
  StartupPreparation::finish();
  (void)StartupPreparation::takeApplicationLibrary();
  EXPECT_FALSE(StartupPreparation::takeApplicationLibrary().has_value());
}

// Fontconfig knows every shipped face once the preparation is finished, in
// the one family the text styles ask for.
TEST_F(StartupPreparationTest, LeavesTheBundledFacesWithFontconfig) {
  StartupPreparation::begin();
  StartupPreparation::finish();
  (void)StartupPreparation::takeApplicationLibrary();

  const std::string folder = BundledFonts::directory();
  std::set<std::string> files;
  FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetApplication);
  ASSERT_NE(fonts, nullptr);
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) {
      continue;
    }
    const std::string path = reinterpret_cast<const char*>(file);
    if (path.rfind(folder + "/", 0) != 0) continue;
    EXPECT_STREQ(reinterpret_cast<const char*>(family), "Montserrat") << path;
    files.insert(path);
  }
  EXPECT_EQ(files.size(), 4u);
  // Registering on the main thread afterwards finds nothing new.
  EXPECT_EQ(BundledFonts::addToFontconfig(), static_cast<int>(files.size()));
}

// With the screen open, the thread lays the application's first frame out,
// and its font map becomes this thread's default, knowing the bundled faces.
TEST_F(StartupPreparationTest, HandsOverTheFirstFrameFontsOnceTheScreenIsOpen) {
  PangoFontMap* before = pango_cairo_font_map_get_default();
  StartupPreparation::begin();
  StartupPreparation::screenOpened(gdk_screen_get_default());
  std::optional<ApplicationLibrary> library = StartupPreparation::takeApplicationLibrary();
  ASSERT_TRUE(library.has_value() && library->loaded());
  const std::vector<std::string> fonts = library->firstFrameFonts();
  ASSERT_FALSE(fonts.empty());
  StartupPreparation::adoptFirstFrameFonts();

  PangoFontMap* adopted = pango_cairo_font_map_get_default();
  EXPECT_NE(adopted, before);
  test::expectMontserratInEachWeight(adopted, fonts);
}

// A program that never says its screen is open still gets its library, and
// the thread does not wait for the screen for ever.
TEST_F(StartupPreparationTest, WithoutAScreenNoFontsAreLaidOutAndNothingWaits) {
  PangoFontMap* before = pango_cairo_font_map_get_default();
  StartupPreparation::begin();
  ASSERT_TRUE(StartupPreparation::takeApplicationLibrary().has_value());
  StartupPreparation::adoptFirstFrameFonts();
  EXPECT_EQ(pango_cairo_font_map_get_default(), before);
  // Said too late, it changes nothing.
  StartupPreparation::screenOpened(gdk_screen_get_default());
  StartupPreparation::adoptFirstFrameFonts();
  EXPECT_EQ(pango_cairo_font_map_get_default(), before);
}

}  // namespace
}  // namespace vorn::engine
