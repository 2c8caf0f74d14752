// The page gallery: every page as the user sees it, inside the main window's
// frame with both accounts signed in, at 1280×720, 700×600 and 480×480, in
// light and in dark, saved as PNG files for a person to look at: each page
// as its first frame draws it ("-first") and once it has settled. It checks
// nothing by itself; scripts/page-gallery.sh runs it (it is disabled in
// ordinary runs) in a desktop-like session and says where the pictures are.
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/settings.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/models/api/avatar.h"
#include "app/models/vrchat/vrc_code_state.h"
#include "app/screens/creator/avatars/edit_avatar_screen.h"
#include "app/screens/main_screen.h"
#include "app/screens/screen_test_fixture.h"
#include "app/screens/user/upload/publish_fixture.h"
#include "app/screens/user/upload/publishing_screen.h"
#include "app/screens/user/upload/uploading_screen.h"
#include "app/theme.h"
#include "engine/theme/theme_manager.h"
#include "engine/ui/navigation_rail.h"

namespace vorn::test {
namespace {

// Lets the main loop run for a while: replies come back, thumbnails decode,
// fades end.
void pumpFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  // Something to wake the loop at the end, should nothing else happen.
  Glib::signal_timeout().connect_once([] {}, static_cast<unsigned>(span.count()) + 1);
  runUntil([&] { return std::chrono::steady_clock::now() >= end; }, span + std::chrono::seconds(5));
}

struct Size {
  int width;
  int height;
};
constexpr Size kSizes[] = {{1280, 720}, {700, 600}, {480, 480}};

class PageGallery : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const char* folder = std::getenv("VORN_GALLERY_DIR");
    folder_ = folder != nullptr ? folder : "build/gallery";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    engine::ThemeManager::instance().stop();
    ScreenTest::TearDown();
  }

  // A fresh window of `size`, in `scheme`, with both accounts restored from
  // the secret store; showMain() puts the main screen in it.
  void openWindow(Size size, bool dark) {
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
    engine::ThemeManager::instance().stop();
    engine::ThemeManager::instance().start(GlobalTheme::seedColor,
                                           engine::BrightnessSource::Options{.usePortal = false});
    restart();
    newWindow();
    window().resize(size.width, size.height);
  }
  void showMain() {
    show(std::make_unique<MainScreen>());
    ASSERT_TRUE(runUntil([&] { return rail().item(5) != nullptr; }));
  }

  engine::NavigationRail& rail() {
    auto* found = findByType<engine::NavigationRail>(window(), Visibility::all);
    if (found == nullptr) throw std::runtime_error("no rail");
    return *found;
  }

  // Does `open` (which shows a page), saves the first frame painted after
  // it, lets the page load and draw, and saves the window again.
  void visit(const std::function<void()>& open, const std::string& name, Size size, bool dark) {
    // Asked again for each page: a page that needed a wider window (cards
    // of a fixed least width) leaves it wide for the next one.
    window().resize(size.width, size.height);
    drainPending();
    bool painted = false;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window().gobj()));
    const gulong watch =
        g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](bool* seen) { *seen = true; }), &painted);
    open();
    const bool drawn = runUntil([&] { return painted; });
    g_signal_handler_disconnect(clock, watch);
    ASSERT_TRUE(drawn);
    save(name + "-first", size, dark);
    pumpFor(std::chrono::milliseconds(1500));
    save(name, size, dark);
  }

  // Saves the pixels the display holds, so what the windows of the toolkit
  // cut off is cut off here too.
  void save(const std::string& name, Size size, bool dark) {
    GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window().gobj()));
    GdkPixbuf* pixels =
        gdk_pixbuf_get_from_window(shown, 0, 0, window().get_allocated_width(), window().get_allocated_height());
    ASSERT_NE(pixels, nullptr);
    const std::string file = folder_ + "/" + name + "-" + (dark ? "dark" : "light") + "-" + std::to_string(size.width) +
                             "x" + std::to_string(size.height) + ".png";
    gdk_pixbuf_save(pixels, file.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixels);
    std::cout << "gallery: " << file << " (" << window().get_allocated_width() << "×" << window().get_allocated_height()
              << ")" << std::endl;
  }

  std::string folder_;
};

TEST_F(PageGallery, DISABLED_EveryPageAtEverySize) {
  signInDemoBuyer();
  signInCreator();
  for (bool dark : {false, true}) {
    for (const Size& size : kSizes) {
      // The home page, first drawn as the program starts.
      openWindow(size, dark);
      visit([&] { showMain(); }, "home", size, dark);
      const std::vector<std::string> destinations = {"home", "discovery", "profile", "upload", "codes", "avatars"};
      for (std::size_t i = 1; i < destinations.size(); ++i) {
        visit([&] { ASSERT_TRUE(activate(*rail().item(i))); }, destinations[i], size, dark);
      }
      // Discovery with its options unfolded.
      ASSERT_TRUE(activate(*rail().item(1)));
      pumpFor(std::chrono::milliseconds(300));
      visit([&] { press("Show options"); }, "discovery-options", size, dark);

      // The publish page of an unused code, over the upload page.
      ASSERT_TRUE(activate(*rail().item(3)));
      pumpFor(std::chrono::milliseconds(300));
      std::shared_ptr<VrcCodeState> codes = vrcCodeStateProvider().acquire();
      codes->setCodes(runToEnd(VrcCode::myCodes()));
      visit([&] { navigator().push(std::make_unique<PublishScreen>(redeemedCode(kPcCode.code))); }, "publish", size,
            dark);

      // A failed run on the uploading page.
      standin::Fault refused;
      refused.service = "api";
      refused.pathPattern = "/code/upload/*";
      refused.status = 500;
      refused.remaining = 1;
      standIn_.faults().add(refused);
      const VrcCode code = redeemedCode(kPcCode.code);
      visit([&] { navigator().push(std::make_unique<UploadingScreen>(code.avatar.name, code.avatar.id, code)); },
            "uploading-failed", size, dark);
      ASSERT_TRUE(waitForText("Exit"));
      press("Exit");
      navigator().pop();

      // The edit page of a record.
      std::vector<Avatar> records = runToEnd(Avatar::getMyAvatars());
      ASSERT_FALSE(records.empty());
      visit(
          [&] {
            navigator().push(std::make_unique<AvatarEditScreen>(std::make_shared<Avatar>(records.front()), [] {}));
          },
          "edit-avatar", size, dark);
      navigator().pop();
    }
  }
}

}  // namespace
}  // namespace vorn::test
