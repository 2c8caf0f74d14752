// Keeps the running application in the theme of the platform's current
// brightness. The UI layer calls start() once, after GTK is initialised and
// before it builds its first window:
//
//   engine::ThemeManager::instance().start(0xFF3F51B5);
//
// From then on a light/dark switch of the desktop regenerates the
// stylesheet in place (every widget recolours without a restart, fading
// from the old colours to the new in kFade) and signalChanged() tells
// those who draw colours themselves.
#pragma once

#include <gtkmm.h>
#include <sigc++/sigc++.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/theme/brightness_source.h"
#include "engine/theme/theme.h"

namespace vorn::engine {

class ThemeManager {
 public:
  // How long the colours take to cross-fade when the brightness changes.
  static constexpr std::chrono::milliseconds kFade{200};

  static ThemeManager& instance();

  // Registers the bundled fonts, starts following the platform brightness
  // and applies the stylesheet to the default screen. A second call
  // restarts with the new seed and options.
  void start(uint32_t seedArgb, BrightnessSource::Options options = {});
  // Removes the stylesheet and stops following the platform.
  void stop();

  bool started() const { return source_ != nullptr; }
  // The theme currently applied (light, seed 0, before start()).
  const Theme& theme() const { return theme_; }
  // The platform brightness now (light before start()).
  Brightness platformBrightness() const;
  // The stylesheet currently loaded.
  const std::string& stylesheet() const { return stylesheet_; }
  // Whether a brightness change is still fading the colours.
  bool fading() const { return fadeOnScreen_; }
  // The length of the fades from now on (tests make it long enough to
  // watch, or short enough not to wait); ends a fade under way.
  void setFadeDuration(std::chrono::milliseconds duration);

  sigc::signal<void(const Theme&)>& signalChanged() { return changed_; }

 private:
  ThemeManager() = default;
  // load() puts the theme of `brightness` into the style source; apply()
  // does that and announces the change.
  void apply(Brightness brightness);
  void load(Brightness brightness);
  void beginFade();
  void endFade();

  uint32_t seed_ = 0;
  std::chrono::milliseconds fadeDuration_ = kFade;
  Theme theme_;
  std::string stylesheet_;
  std::unique_ptr<BrightnessSource> source_;
  // GTK calls a source of style rules a "provider"; ours keeps that word
  // for the accessors of shared state.
  Glib::RefPtr<Gtk::CssProvider> styleSource_;
  bool styleSourceOnScreen_ = false;
  // Above every other rule for as long as a fade lasts: each style change
  // (the new colours) becomes a transition.
  Glib::RefPtr<Gtk::CssProvider> fade_;
  bool fadeOnScreen_ = false;
  sigc::connection fadeEnd_;
  sigc::signal<void(const Theme&)> changed_;
};

}  // namespace vorn::engine
