#include "engine/theme/theme_manager.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/theme/theme_stylesheet.h"
#include "main_loop_wait.h"
#include "support/test_environment.h"
#include "theme_seed.h"

namespace vorn::engine {
namespace {

using testing::kSeed;

uint32_t argbOf(const GdkRGBA& rgba) {
  auto channel = [](double v) { return static_cast<uint32_t>(v * 255.0 + 0.5); };
  return (channel(rgba.alpha) << 24) | (channel(rgba.red) << 16) | (channel(rgba.green) << 8) | channel(rgba.blue);
}

// The colour GTK computes for `property` of a widget with `styleClass`.
uint32_t styledColor(Gtk::Widget& widget, const char* property) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget.gobj());
  GdkRGBA* color = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), property, &color, nullptr);
  const uint32_t argb = argbOf(*color);
  gdk_rgba_free(color);
  return argb;
}

class ThemeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    settings_ = Gtk::Settings::get_default();
    saved_ = settings_->property_gtk_application_prefer_dark_theme().get_value();
    setPrefersDark(false);
    // The portal is left out so that the desktop running the tests cannot
    // decide the brightness; its part is covered by the brightness tests.
    ThemeManager::instance().start(kSeed, BrightnessSource::Options{.usePortal = false});
  }
  void TearDown() override {
    ThemeManager::instance().setFadeDuration(ThemeManager::kFade);
    ThemeManager::instance().stop();
    if (settings_) setPrefersDark(saved_);
  }
  void setPrefersDark(bool dark) { settings_->property_gtk_application_prefer_dark_theme() = dark; }

  Glib::RefPtr<Gtk::Settings> settings_;
  bool saved_ = false;
};

TEST_F(ThemeManagerTest, AppliesTheSchemeOfTheCurrentBrightness) {
  const Theme light = Theme::fromSeed(kSeed, Brightness::light);
  EXPECT_EQ(ThemeManager::instance().theme(), light);
  EXPECT_EQ(ThemeManager::instance().stylesheet(), ThemeStylesheet::generate(light));

  Gtk::Label error("Failed");
  error.get_style_context()->add_class("m3-error-text");
  EXPECT_EQ(styledColor(error, "color"), light.colorScheme.error);
}

TEST_F(ThemeManagerTest, RecoloursWhenThePlatformTurnsDark) {
  std::vector<Brightness> announced;
  sigc::connection connection =
      ThemeManager::instance().signalChanged().connect([&](const Theme& t) { announced.push_back(t.brightness); });

  Gtk::Window window;
  Gtk::Box card;
  card.get_style_context()->add_class("m3-card");
  Gtk::Label hint("hint");
  Gtk::Box divider;
  divider.get_style_context()->add_class("m3-rail-divider");
  card.add(hint);
  window.add(card);

  const struct {
    bool prefersDark;
    Brightness brightness;
  } steps[] = {{false, Brightness::light}, {true, Brightness::dark}, {false, Brightness::light}};
  for (const auto& step : steps) {
    setPrefersDark(step.prefersDark);
    const Theme expected = Theme::fromSeed(kSeed, step.brightness);
    const Theme& applied = ThemeManager::instance().theme();
    EXPECT_EQ(applied.brightness, step.brightness);
    EXPECT_EQ(applied.colorScheme.surface, expected.colorScheme.surface);
    EXPECT_NE(ThemeManager::instance().stylesheet().find("@define-color m3_surface " +
                                                         ThemeStylesheet::cssColor(expected.colorScheme.surface)),
              std::string::npos);
    EXPECT_EQ(styledColor(window, "background-color"), expected.colorScheme.surface);
    EXPECT_EQ(styledColor(card, "background-color"), expected.colorScheme.surfaceContainerLow);
    EXPECT_EQ(styledColor(divider, "background-color"), expected.hintColor());
    EXPECT_EQ(styledColor(hint, "color"), expected.colorScheme.onSurface);
  }
  EXPECT_EQ(announced, (std::vector<Brightness>{Brightness::dark, Brightness::light}));
  connection.disconnect();
}

TEST_F(ThemeManagerTest, ASwitchCrossFadesTheColours) {
  // A fade far longer than the test needs: the surface moves visibly after
  // about two seconds (the curve starts slowly), and every frame drawn until
  // then is in the middle of the fade however slow the machine is. (A text
  // colour is inherited: it follows its parent's fade, so the window's own
  // background is watched.)
  ThemeManager::instance().setFadeDuration(std::chrono::minutes(1));
  Gtk::Window window;
  Gtk::Label text("text");
  window.add(text);
  window.show_all();
  ASSERT_TRUE(testing::iterateUntil([&] { return text.get_mapped(); }));
  const uint32_t light = Theme::fromSeed(kSeed, Brightness::light).colorScheme.surface;
  const uint32_t dark = Theme::fromSeed(kSeed, Brightness::dark).colorScheme.surface;
  ASSERT_EQ(styledColor(window, "background-color"), light);

  setPrefersDark(true);
  EXPECT_TRUE(ThemeManager::instance().fading());
  // Frame by frame, the colour moves away from the old one towards the new.
  uint32_t now = light;
  ASSERT_TRUE(testing::iterateUntil([&] {
    window.queue_draw();
    now = styledColor(window, "background-color");
    return now != light;
  }));
  EXPECT_NE(now, dark);
  EXPECT_TRUE(ThemeManager::instance().fading());
}

TEST_F(ThemeManagerTest, AFadeEndsWithTheNewColoursAndQuickChangesAgain) {
  ThemeManager::instance().setFadeDuration(std::chrono::milliseconds(1));
  Gtk::Window window;
  Gtk::Label text("text");
  window.add(text);
  window.show_all();
  ASSERT_TRUE(testing::iterateUntil([&] { return text.get_mapped(); }));

  setPrefersDark(true);
  EXPECT_TRUE(ThemeManager::instance().fading());
  // The fade ends: a later change of state is no longer slowed down.
  ASSERT_TRUE(testing::iterateUntil([] { return !ThemeManager::instance().fading(); }));
  EXPECT_EQ(styledColor(text, "color"), Theme::fromSeed(kSeed, Brightness::dark).colorScheme.onSurface);
}

TEST_F(ThemeManagerTest, EveryControlDrawsTheSameSolidFocusRing) {
  Gtk::Button plain("plain");
  Gtk::Button round;
  round.get_style_context()->add_class("m3-fab");
  round.get_style_context()->add_class("circular");
  Gtk::Button filled("filled");
  filled.get_style_context()->add_class("m3-filled-button");
  Gtk::Button railItem("rail");
  railItem.get_style_context()->add_class("m3-rail-item");
  Gtk::Switch toggle;
  Gtk::CheckButton check("check");
  Gtk::Scale scale;
  Gtk::Entry entry;
  Gtk::EventBox card;
  card.get_style_context()->add_class("m3-card");
  const uint32_t primary = Theme::fromSeed(kSeed, Brightness::light).colorScheme.primary;
  for (Gtk::Widget* control :
       std::vector<Gtk::Widget*>{&plain, &round, &filled, &railItem, &toggle, &check, &scale, &entry, &card}) {
    SCOPED_TRACE(G_OBJECT_TYPE_NAME(control->gobj()));
    GtkStyleContext* context = control->get_style_context()->gobj();
    GtkBorderStyle style = GTK_BORDER_STYLE_NONE;
    int width = 0;
    gtk_style_context_get(context, GTK_STATE_FLAG_FOCUSED, "outline-style", &style, "outline-width", &width, nullptr);
    EXPECT_EQ(style, GTK_BORDER_STYLE_SOLID);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(styledColor(*control, "outline-color"), primary);
  }
}

TEST_F(ThemeManagerTest, EveryTextIsMontserrat) {
  Gtk::Label label("text");
  const Pango::FontDescription font = label.get_style_context()->get_font();
  EXPECT_EQ(font.get_family().substr(0, 10), "Montserrat");
}

TEST_F(ThemeManagerTest, StopRemovesTheStylesheet) {
  Gtk::Label error("Failed");
  error.get_style_context()->add_class("m3-error-text");
  ThemeManager::instance().stop();
  EXPECT_NE(styledColor(error, "color"), Theme::fromSeed(kSeed, Brightness::light).colorScheme.error);
  setPrefersDark(true);  // no longer followed
  EXPECT_EQ(ThemeManager::instance().theme().brightness, Brightness::light);
}

}  // namespace
}  // namespace vorn::engine
