#include "engine/theme/theme_manager.h"

#include <string>

#include "engine/diagnostics/console.h"
#include "engine/embedding/startup_trace.h"
#include "engine/theme/bundled_fonts.h"
#include "engine/theme/theme_stylesheet.h"

namespace vorn::engine {

ThemeManager& ThemeManager::instance() {
  static ThemeManager manager;
  return manager;
}

void ThemeManager::start(uint32_t seedArgb, BrightnessSource::Options options) {
  stop();
  BundledFonts::registerAll();
  markStartup("fonts-registered");
  seed_ = seedArgb;
  source_ = std::make_unique<BrightnessSource>(options);
  source_->signalChanged().connect([this](Brightness brightness) {
    beginFade();
    apply(brightness);
  });
  styleSource_ = Gtk::CssProvider::create();
  styleSource_->signal_parsing_error().connect([](const Glib::RefPtr<const Gtk::CssSection>& section,
                                                  const Glib::Error& error) {
    consoleLine("theme stylesheet, line " + std::to_string(section->get_start_line() + 1) + ": " + error.what().raw());
  });
  // Filled before it goes on the screen: every change of a provider on the
  // screen restyles the widgets already there (the window), so the
  // stylesheet is parsed first and the window restyled once, when it is added.
  load(source_->brightness());
  auto screen = Gdk::Screen::get_default();
  if (screen) {
    Gtk::StyleContext::add_provider_for_screen(screen, styleSource_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    styleSourceOnScreen_ = true;
  }
  changed_.emit(theme_);
}

void ThemeManager::stop() {
  source_.reset();
  endFade();
  if (styleSource_ && styleSourceOnScreen_) {
    if (auto screen = Gdk::Screen::get_default()) {
      Gtk::StyleContext::remove_provider_for_screen(screen, styleSource_);
    }
  }
  styleSourceOnScreen_ = false;
  styleSource_.reset();
}

void ThemeManager::beginFade() {
  auto screen = Gdk::Screen::get_default();
  if (!screen) return;
  if (!fade_) {
    fade_ = Gtk::CssProvider::create();
    fade_->load_from_data("* { transition: all " + std::to_string(fadeDuration_.count()) + "ms ease-in-out; }");
  }
  if (!fadeOnScreen_) {
    Gtk::StyleContext::add_provider_for_screen(screen, fade_, GTK_STYLE_PROVIDER_PRIORITY_USER + 1);
    fadeOnScreen_ = true;
  }
  // Taken away once the transitions have run, so that hovering and
  // pressing keep their own quick changes.
  fadeEnd_.disconnect();
  fadeEnd_ = Glib::signal_timeout().connect(
      [this] {
        endFade();
        return false;
      },
      static_cast<unsigned>(2 * fadeDuration_.count()));
}

void ThemeManager::setFadeDuration(std::chrono::milliseconds duration) {
  endFade();
  fadeDuration_ = duration;
  fade_.reset();
}

void ThemeManager::endFade() {
  fadeEnd_.disconnect();
  if (!fadeOnScreen_) return;
  fadeOnScreen_ = false;
  if (auto screen = Gdk::Screen::get_default()) Gtk::StyleContext::remove_provider_for_screen(screen, fade_);
}

Brightness ThemeManager::platformBrightness() const { return source_ ? source_->brightness() : Brightness::light; }

void ThemeManager::apply(Brightness brightness) {
  load(brightness);
  changed_.emit(theme_);
}

void ThemeManager::load(Brightness brightness) {
  theme_ = Theme::fromSeed(seed_, brightness);
  stylesheet_ = ThemeStylesheet::generate(theme_);
  try {
    // Reloading the same style source restyles every widget on the screen.
    styleSource_->load_from_data(stylesheet_);
  } catch (const Glib::Error& error) {
    consoleLine(std::string("theme stylesheet not applied: ") + error.what().raw());
  }
}

}  // namespace vorn::engine
