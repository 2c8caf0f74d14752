#include "engine/theme/theme_stylesheet.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <string>
#include <vector>

#include "css_parse_errors.h"
#include "support/test_environment.h"
#include "theme_seed.h"

namespace vorn::engine {
namespace {

using testing::kSeed;

TEST(ThemeStylesheetTest, ColorNamesAreSnakeCaseWithPrefix) {
  const struct {
    const char* role;
    const char* name;
  } cases[] = {
      {"primary", "m3_primary"},
      {"onPrimaryContainer", "m3_on_primary_container"},
      {"surfaceContainerHighest", "m3_surface_container_highest"},
      {"inverseOnSurface", "m3_inverse_on_surface"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThemeStylesheet::colorName(c.role), c.name);
  }
}

TEST(ThemeStylesheetTest, CssColorsAreHexWhenOpaqueAndRgbaOtherwise) {
  const struct {
    uint32_t argb;
    const char* css;
  } cases[] = {
      {0xFF3F51B5, "#3f51b5"},
      {0xFF000000, "#000000"},
      {0x99000000, "rgba(0,0,0,0.600)"},
      {0x80FF0000, "rgba(255,0,0,0.502)"},
      {0x00FFFFFF, "rgba(255,255,255,0.000)"},
      {0xFE0A0B0C, "rgba(10,11,12,0.996)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThemeStylesheet::cssColor(c.argb), c.css) << std::hex << c.argb;
  }
}

TEST(ThemeStylesheetTest, DefinesEveryRoleInTheSchemeColours) {
  for (Brightness brightness : {Brightness::light, Brightness::dark}) {
    const Theme theme = Theme::fromSeed(kSeed, brightness);
    const std::string css = ThemeStylesheet::generate(theme);
    for (const auto& role : ColorScheme::roles()) {
      const std::string definition = "@define-color " + ThemeStylesheet::colorName(role.name) + " " +
                                     ThemeStylesheet::cssColor(theme.colorScheme.*role.field) + ";";
      EXPECT_NE(css.find(definition), std::string::npos) << definition;
    }
    EXPECT_NE(css.find("@define-color m3_hint " + ThemeStylesheet::cssColor(theme.hintColor()) + ";"),
              std::string::npos);
    EXPECT_NE(css.find("font-family: \"Montserrat\""), std::string::npos);
  }
}

TEST(ThemeStylesheetTest, HintIsOnSurfaceAtSixtyPercent) {
  for (Brightness brightness : {Brightness::light, Brightness::dark}) {
    const Theme theme = Theme::fromSeed(kSeed, brightness);
    EXPECT_EQ(theme.hintColor(), 0x99000000u | (theme.colorScheme.onSurface & 0xFFFFFF));
  }
}

TEST(ThemeStylesheetTest, StylesEveryAgreedClassInLightAndDark) {
  const char* selectors[] = {
      ".m3-card",
      ".m3-elevated-button",
      ".m3-filled-button",
      ".m3-text-button",
      ".m3-fab",
      ".m3-icon-button",
      ".m3-text-field",
      ".m3-field-error",
      ".m3-navigation-rail",
      ".m3-rail-item:checked",
      ".m3-rail-item.selected",
      ".m3-rail-divider",
      ".m3-app-bar",
      ".m3-dialog",
      ".m3-scrim",
      ".m3-bottom-sheet",
      ".m3-title-large",
      ".m3-title-medium",
      ".m3-body",
      ".m3-label",
      ".m3-tertiary-text",
      ".m3-secondary-text",
      ".m3-error-text",
      "tooltip",
      "progressbar",
      "spinner",
      "switch",
      "check",
      "scale",
      "combobox",
      "scrollbar",
      "button.m3-elevated-button.m3-error-button",
      "button.m3-text-button.m3-link-button",
      "button.m3-fab.m3-success-text",
      "button.m3-fab.m3-danger-text",
      "label.m3-help-mark",
      ".m3-card.m3-dialog-card",
      ".m3-card.m3-picture-card",
      "label.m3-on-picture",
      "button.m3-picture-badge",
      "button.m3-picture-badge.m3-ready",
      ".m3-bottom-sheet.m3-error-sheet",
      ".m3-scrim.m3-transparent-scrim",
  };
  for (Brightness brightness : {Brightness::light, Brightness::dark}) {
    const std::string css = ThemeStylesheet::generate(Theme::fromSeed(kSeed, brightness));
    for (const char* selector : selectors) {
      // The selector itself, not a longer one that starts with it.
      bool found = false;
      for (size_t at = css.find(selector); at != std::string::npos && !found; at = css.find(selector, at + 1)) {
        const char next = css[at + std::string_view(selector).size()];
        found = next == ' ' || next == ',' || next == '{';
      }
      EXPECT_TRUE(found) << (brightness == Brightness::dark ? "dark: " : "light: ") << selector;
    }
  }
}

// GTK reports every property or value it does not understand; a stylesheet
// that parses with errors silently loses those rules.
TEST(ThemeStylesheetTest, ParsesWithoutErrors) {
  VORN_REQUIRE_DISPLAY();
  for (Brightness brightness : {Brightness::light, Brightness::dark}) {
    const auto errors = test::cssParseErrors([&](Gtk::CssProvider& sheet) {
      sheet.load_from_data(ThemeStylesheet::generate(Theme::fromSeed(kSeed, brightness)));
    });
    for (const auto& error : errors) {
      ADD_FAILURE() << error;
    }
  }
}

}  // namespace
}  // namespace vorn::engine
