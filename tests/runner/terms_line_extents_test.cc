// The home page's terms line as a desktop user's first start draws it: the
// program started with the accessibility bus running (GTK's bridge loaded)
// and a new HOME, no service answering, read through the accessibility bus
// as soon as the line is there, without waiting for it to settle. The
// glyphs of "By using this app you agree to our " must lie inside the
// label's box and end before the "Terms of Service" button: a line laid out
// at one size and drawn at another ran past both, cutting its "B".
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "accessibility_bus.h"
#include "poll_until.h"
#include "private_session_bus.h"
#include "program_run.h"
#include "support/test_environment.h"

namespace vorn::test {
namespace {

struct Box {
  int x;
  int y;
  int width;
  int height;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << box.width << "×" << box.height << " at " << box.x << "," << box.y;
}

Box boxOf(AtspiRect* rect) {
  Box box{rect->x, rect->y, rect->width, rect->height};
  g_free(rect);
  return box;
}

std::optional<Box> componentBox(AtspiAccessible* accessible) {
  AtspiComponent* component = atspi_accessible_get_component_iface(accessible);
  if (component == nullptr) return std::nullopt;
  AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_WINDOW, nullptr);
  g_object_unref(component);
  if (rect == nullptr) return std::nullopt;
  return boxOf(rect);
}

// Where the label's glyphs are drawn, from its first character to its last.
std::optional<Box> glyphBox(AtspiAccessible* label) {
  AtspiText* text = atspi_accessible_get_text_iface(label);
  if (text == nullptr) return std::nullopt;
  const gint count = atspi_text_get_character_count(text, nullptr);
  AtspiRect* rect = atspi_text_get_range_extents(text, 0, count, ATSPI_COORD_TYPE_WINDOW, nullptr);
  g_object_unref(text);
  if (rect == nullptr) return std::nullopt;
  return boxOf(rect);
}

class TermsLineExtentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    ASSERT_FALSE(bus_.address().empty()) << "no private D-Bus session";
    ASSERT_FALSE(accessibility_.address().empty()) << "no accessibility bus";
  }

  PrivateSessionBus bus_;
  AccessibilityBus accessibility_{bus_.address()};
};

TEST_F(TermsLineExtentsTest, EveryFreshStartDrawsTheLineInsideItsBox) {
  for (int launch = 1; launch <= 3; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    char* home = g_dir_make_tmp("vorn-home-XXXXXX", nullptr);
    ASSERT_NE(home, nullptr);
    {
      ProgramRun run({binaryPath("bin/vorn_uploader")},
                     {{"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                      {"AT_SPI_BUS_ADDRESS", accessibility_.address()},
                      {"HOME", home},
                      {"XDG_CONFIG_HOME", std::string(home) + "/.config"},
                      {"XDG_DATA_HOME", std::string(home) + "/.local/share"},
                      {"XDG_CACHE_HOME", std::string(home) + "/.cache"}},
                     {"NO_AT_BRIDGE"});
      ASSERT_TRUE(run.started());
      AtspiAccessible* application = accessibility_.applicationOf(run.pid());
      ASSERT_NE(application, nullptr) << "the program never showed on the accessibility bus\n" << run.errors();

      // The first moment both are there; no waiting for a later layout.
      AtspiAccessible* label = nullptr;
      AtspiAccessible* button = nullptr;
      pollUntil([&] {
        if (label == nullptr) label = findAccessible(application, ATSPI_ROLE_LABEL, "By using this app");
        if (button == nullptr) button = findAccessible(application, ATSPI_ROLE_PUSH_BUTTON, "Terms of Service");
        return label != nullptr && button != nullptr;
      });
      ASSERT_NE(label, nullptr);
      ASSERT_NE(button, nullptr);
      const std::optional<Box> labelBox = componentBox(label);
      const std::optional<Box> glyphs = glyphBox(label);
      const std::optional<Box> buttonBox = componentBox(button);
      g_object_unref(button);
      g_object_unref(label);
      g_object_unref(application);
      ASSERT_TRUE(labelBox && glyphs && buttonBox);
      ASSERT_GT(glyphs->width, 0);

      // One pixel of rounding allowed on either side.
      EXPECT_GE(glyphs->x, labelBox->x - 1) << "glyphs " << *glyphs << ", label " << *labelBox;
      EXPECT_LE(glyphs->x + glyphs->width, labelBox->x + labelBox->width + 1)
          << "glyphs " << *glyphs << ", label " << *labelBox;
      EXPECT_LE(glyphs->x + glyphs->width, buttonBox->x) << "glyphs " << *glyphs << ", button " << *buttonBox;
    }
    std::filesystem::remove_all(home);
    g_free(home);
  }
}

}  // namespace
}  // namespace vorn::test
