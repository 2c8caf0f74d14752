#include "app/first_frame_fonts.h"

#include <pango/pango.h>

#include "app/screens/home_screen.h"
#include "app/theme.h"
#include "engine/theme/theme_stylesheet.h"

namespace vorn {

std::vector<std::string> firstFrameFonts() {
  // The main screen on its home page: the rail and the home page.
  auto font = [](PangoWeight weight, double pixels) {
    return engine::ThemeStylesheet::fontDescription(GlobalTheme::theme, weight, pixels);
  };
  return {
      font(PANGO_WEIGHT_BOLD, HomeScreen::kTitleSize),
      font(PANGO_WEIGHT_MEDIUM, 16),  // the slogan (title-medium)
      font(PANGO_WEIGHT_MEDIUM, 14),  // the rail's labels
      font(PANGO_WEIGHT_NORMAL, HomeScreen::kTermsSize),
  };
}

}  // namespace vorn
