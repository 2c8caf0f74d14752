// Every text colour of the theme against the surface it is drawn on reads
// at 4.5:1 or better (WCAG AA for body text), in light and in dark; the
// meaning colours keep their hue.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/theme/hct.h"
#include "engine/theme/status_colors.h"
#include "engine/theme/theme.h"
#include "engine/theme/theme_stylesheet.h"
#include "theme_seed.h"

namespace vorn::engine {
namespace {

using testing::kSeed;
constexpr double kBodyText = 4.5;

struct Pair {
  std::string where;
  uint32_t text;
  uint32_t surface;
};

// What the stylesheet draws text in, and on: pages, cards and sheets,
// dialogs, menus, buttons of each kind, the rail, tooltips and the status
// texts of the pages.
std::vector<Pair> textPairs(const Theme& theme) {
  const ColorScheme& s = theme.colorScheme;
  const StatusColors status = StatusColors::of(theme);
  const uint32_t raised = theme.isDark() ? s.surfaceContainerHighest : s.surfaceContainerLow;
  std::vector<Pair> pairs = {
      {"page text", s.onSurface, s.surface},
      {"card text", s.onSurface, s.surfaceContainerLow},
      {"dialog text", s.onSurface, s.surfaceContainerHigh},
      {"menu text", s.onSurface, s.surfaceContainer},
      {"field label", s.onSurfaceVariant, s.surface},
      {"field label on a card", s.onSurfaceVariant, s.surfaceContainerLow},
      {"rail item", s.onSurfaceVariant, s.surface},
      {"selected rail item", s.onSecondaryContainer, s.secondaryContainer},
      {"filled button", s.onPrimary, s.primary},
      {"raised button", s.primary, raised},
      {"text button", s.primary, s.surface},
      {"text button in a dialog", s.primary, s.surfaceContainerHigh},
      {"floating button", s.onPrimaryContainer, s.primaryContainer},
      {"error-coloured button", s.onErrorContainer, s.errorContainer},
      {"tooltip", s.inverseOnSurface, s.inverseSurface},
      {"tertiary notice", s.tertiary, s.surface},
      {"tertiary notice on a card", s.tertiary, s.surfaceContainerLow},
      {"secondary text", s.secondary, s.surface},
      {"error text", s.error, s.surface},
      {"error text in a dialog", s.error, s.surfaceContainerHigh},
  };
  for (uint32_t surface : StatusColors::surfacesOf(theme)) {
    const std::string on = " on " + ThemeStylesheet::cssColor(surface);
    pairs.push_back({"orange warning" + on, status.warning, surface});
    pairs.push_back({"green success" + on, status.success, surface});
    pairs.push_back({"red danger" + on, status.danger, surface});
    pairs.push_back({"grey hint" + on, status.hint, surface});
  }
  return pairs;
}

TEST(TextContrastTest, EveryTextColourReadsOnItsSurface) {
  for (Brightness brightness : {Brightness::light, Brightness::dark}) {
    const Theme theme = Theme::fromSeed(kSeed, brightness);
    for (const Pair& pair : textPairs(theme)) {
      const double ratio = contrastRatio(pair.text, pair.surface);
      EXPECT_GE(ratio, kBodyText) << (theme.isDark() ? "dark: " : "light: ") << pair.where << " "
                                  << ThemeStylesheet::cssColor(pair.text) << " is " << ratio << ":1";
    }
  }
}

TEST(TextContrastTest, MeaningColoursKeepTheirHue) {
  const struct {
    const char* name;
    uint32_t source;
    uint32_t StatusColors::*field;
  } colours[] = {
      {"orange", StatusColors::kOrangeHue, &StatusColors::warning},
      {"green", StatusColors::kGreenHue, &StatusColors::success},
      {"red", StatusColors::kRedHue, &StatusColors::danger},
  };
  for (Brightness brightness : {Brightness::light, Brightness::dark}) {
    const StatusColors status = StatusColors::of(Theme::fromSeed(kSeed, brightness));
    for (const auto& colour : colours) {
      const double want = color::Hct::fromArgb(colour.source).hue();
      const double got = color::Hct::fromArgb(status.*colour.field).hue();
      const double apart = std::fabs(std::remainder(want - got, 360.0));
      EXPECT_LT(apart, 10.0) << colour.name << " turned into hue " << got;
    }
    // Grey stays grey.
    EXPECT_LT(color::Hct::fromArgb(status.hint).chroma(), 4.0);
  }
}

TEST(TextContrastTest, ContrastRatiosOfKnownPairs) {
  const struct {
    uint32_t text;
    uint32_t surface;
    double ratio;
  } cases[] = {
      {0xFF000000, 0xFFFFFFFF, 21.0}, {0xFFFFFFFF, 0xFFFFFFFF, 1.0},
      {0xFF767676, 0xFFFFFFFF, 4.54},  // the lightest grey that passes on white
      {0xFFFF9800, 0xFFFFFFFF, 2.16},  // orange 500 on white: the reported fault
      {0x99000000, 0xFFFFFFFF, 5.74},  // black at 60 % is laid over the surface first
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(contrastRatio(c.text, c.surface), c.ratio, 0.02) << ThemeStylesheet::cssColor(c.text);
  }
}

TEST(TextContrastTest, ReadableOnDarkensForLightSurfacesAndLightensForDark) {
  const uint32_t white[] = {0xFFFFFFFF};
  const uint32_t black[] = {0xFF000000};
  const uint32_t onWhite = StatusColors::readableOn(StatusColors::kOrangeHue, white, false, kBodyText);
  const uint32_t onBlack = StatusColors::readableOn(StatusColors::kOrangeHue, black, true, kBodyText);
  EXPECT_GE(contrastRatio(onWhite, 0xFFFFFFFF), kBodyText);
  EXPECT_GE(contrastRatio(onBlack, 0xFF000000), kBodyText);
  EXPECT_LT(color::Hct::fromArgb(onWhite).tone(), color::Hct::fromArgb(StatusColors::kOrangeHue).tone());
  // Orange 500 already reads on black: it is kept as it is.
  EXPECT_EQ(onBlack, StatusColors::kOrangeHue);
  // Close to the threshold, not needlessly dark.
  EXPECT_LT(contrastRatio(onWhite, 0xFFFFFFFF), kBodyText + 0.3);
}

}  // namespace
}  // namespace vorn::engine
