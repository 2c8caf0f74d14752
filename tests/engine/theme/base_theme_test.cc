/*
 * Checks that the program's base theme is the one GTK loads, that its stylesheet parses without
 * complaint, and that it styles a few widgets the way the pages rely on. The first test looks at
 * the environment and the compiled-in resource. The second builds real widgets and reads their
 * computed style through the C API, each time for the state the widget is in at that moment.
 */
#include "engine/theme/base_theme.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include "css_parse_errors.h"
#include "support/test_environment.h"

namespace vorn::engine {
namespace {

constexpr const char* kStylesheet = "/org/gtk/libgtk/theme/vorn-base/gtk.css";

TEST(BaseThemeTest, IsTheThemeGtkDrawsWithAndParsesWithoutErrors) {
  VORN_REQUIRE_DISPLAY();
  // The tests draw with the program's theme (support/test_environment.cc).
  EXPECT_STREQ(g_getenv("GTK_THEME"), kBaseThemeName);
  // A missing resource ends the test here, so the parse below does not add errors of its own.
  ASSERT_TRUE(g_resources_get_info(kStylesheet, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr))
      << "GTK would fall back to its default theme";

  for (const auto& error :
       test::cssParseErrors([](Gtk::CssProvider& sheet) { sheet.load_from_resource(kStylesheet); })) {
    ADD_FAILURE() << error;
  }
}

double opacityOf(Gtk::Widget& widget) {
  // Outside the 0 to 1 range of opacity, so a value that was never filled in cannot pass either
  // check.
  double opacity = -1;
  GtkStyleContext* style = widget.get_style_context()->gobj();
  gtk_style_context_get(style, gtk_style_context_get_state(style), "opacity", &opacity, nullptr);
  return opacity;
}

GtkBorder borderOf(Gtk::Widget& widget) {
  GtkBorder border{};
  GtkStyleContext* style = widget.get_style_context()->gobj();
  gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
  return border;
}

// What the pages take from the toolkit theme rather than from the theme's
// own stylesheet: without it a stopped spinner still shows its wheel, a
// separator has no height, and every scrolled page has a frame.
TEST(BaseThemeTest, GivesTheWidgetsWhatThePagesTakeFromIt) {
  VORN_REQUIRE_DISPLAY();
  Gtk::Spinner spinner;
  EXPECT_EQ(opacityOf(spinner), 0.0) << "a stopped spinner is drawn";
  // Starting puts the spinner in the checked state, and opacityOf looks the style up for the
  // current state, so the same call now gives another value.
  spinner.start();
  EXPECT_EQ(opacityOf(spinner), 1.0) << "a running spinner is hidden";

  Gtk::Window window;
  Gtk::Separator separator(Gtk::ORIENTATION_HORIZONTAL);
  window.add(separator);
  separator.show();
  int least = 0;
  int natural = 0;
  separator.get_preferred_height(least, natural);
  EXPECT_GE(least, 1) << "a separator takes no room";

  Gtk::ScrolledWindow scrolled;
  Gtk::Label content("content");
  scrolled.add(content);
  // A label cannot scroll by itself, so GTK wraps it in a viewport; the frame, if there were one,
  // would be on that wrapper.
  auto* viewport = dynamic_cast<Gtk::Viewport*>(scrolled.get_child());
  ASSERT_NE(viewport, nullptr);
  const GtkBorder frame = borderOf(*viewport);
  EXPECT_EQ(frame.top + frame.bottom + frame.left + frame.right, 0) << "a scrolled page has a frame";

  Gtk::FlowBox grid;
  Gtk::Label card("card");
  grid.add(card);
  // The flow box also wraps what it is given, and the padding belongs to the wrapper rather than
  // to the label.
  auto* child = dynamic_cast<Gtk::FlowBoxChild*>(card.get_parent());
  ASSERT_NE(child, nullptr);
  GtkBorder padding{};
  GtkStyleContext* style = child->get_style_context()->gobj();
  gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
  EXPECT_EQ(padding.left, 3) << "cards of a grid lose the room between them";
}

}  // namespace
}  // namespace vorn::engine
