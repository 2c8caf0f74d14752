#include "app/theme.h"

#include "engine/theme/theme_manager.h"

namespace vorn {

void GlobalTheme::init() { init(engine::ThemeManager::instance().platformBrightness()); }

void GlobalTheme::init(engine::Brightness platformBrightness) {
  // Tonal-spot scheme of the seed, Montserrat for every text style.
  theme = engine::Theme::fromSeed(seedColor, platformBrightness);
}

}  // namespace vorn
