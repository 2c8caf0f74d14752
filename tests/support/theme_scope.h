// ThemeScope: the theme's stylesheet on the screen for as long as it lives,
// as the app has it from its start, for a test that looks at what a style
// class draws. It stops the theme when the scope ends, also when the test
// fails half-way, so the next test starts without it.
#pragma once

#include <cstdint>

#include "engine/theme/theme_manager.h"

namespace vorn::test {

class ThemeScope {
 public:
  explicit ThemeScope(std::uint32_t seed) {
    engine::ThemeManager::instance().start(seed, engine::BrightnessSource::Options{.usePortal = false});
  }
  ~ThemeScope() { engine::ThemeManager::instance().stop(); }
  ThemeScope(const ThemeScope&) = delete;
  ThemeScope& operator=(const ThemeScope&) = delete;
};

}  // namespace vorn::test
