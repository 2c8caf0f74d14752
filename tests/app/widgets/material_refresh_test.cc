/*
 * Exercises the pull-to-refresh wrapper in three ways: through its RefreshHandle, through wheel
 * steps, and by drawing its indicator. build() wraps a list of labels and gives the view an action
 * that counts itself in runs_ and then waits on a new gate. A test starts a refresh, inspects the
 * view while it is held open, and ends it by opening the newest gate with true for success or
 * false for failure. The handle belongs to the fixture, so it exists before the view and outlives
 * it.
 */
#include "app/widgets/material_refresh.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/theme.h"
#include "engine/ui/ui_fixture.h"
#include "support/gate.h"

namespace vorn::test {
namespace {

class MaterialRefreshTest : public engine::UiFixture {
 protected:
  void TearDown() override {
    // Members are destroyed in reverse order, which would take gates_ before refresh_. Dropping
    // the view first ends any waiting refresh while its gate still exists.
    refresh_.reset();
    engine::UiFixture::TearDown();
  }

  // A wrapper around a list of `rows` labels; each refresh waits on a new
  // gate (or fails when `failing`).
  MaterialRefresh& build(int rows, double displacement = MaterialRefresh::kDefaultDisplacement) {
    refresh_ = std::make_unique<MaterialRefresh>(
        handle_,
        [this]() -> engine::Task<void> {
          // Counted before the first wait, so a test can read it as soon as show() returns.
          ++runs_;
          // Each gate has its own heap allocation, so the reference held across the wait survives
          // growth of the vector.
          gates_.push_back(std::make_unique<Gate<bool>>());
          Gate<bool>& gate = *gates_.back();
          const bool ok = co_await gate;
          if (!ok) throw std::runtime_error("refresh failed");
        },
        displacement);
    list_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    for (int i = 0; i < rows; ++i) {
      // Repeated builds append to labels_, so labels_[0] is the first row of the first build.
      labels_.push_back(std::make_unique<Gtk::Label>("Row " + std::to_string(i)));
      // At 50 px a row, 3 rows take 150 px and fit in the 300 px view, while 20 rows have to
      // scroll.
      labels_.back()->set_size_request(-1, 50);
      list_->pack_start(*labels_.back(), Gtk::PACK_SHRINK);
    }
    refresh_->setContent(*list_);
    refresh_->set_size_request(300, 300);
    // A window holds a single child, so the previous one has to leave first.
    window().remove();
    window().add(*refresh_);
    refresh_->show_all();
    return *refresh_;
  }

  RefreshHandle handle_;
  std::unique_ptr<MaterialRefresh> refresh_;
  std::unique_ptr<Gtk::Box> list_;
  std::vector<std::unique_ptr<Gtk::Label>> labels_;
  std::vector<std::unique_ptr<Gate<bool>>> gates_;
  int runs_ = 0;
};

TEST_F(MaterialRefreshTest, ShowRunsTheActionOnceAndHidesTheIndicatorWhenItEnds) {
  EXPECT_FALSE(handle_.show());  // nothing attached yet
  MaterialRefresh& refresh = build(3);
  settle(refresh);
  ASSERT_TRUE(handle_.attached());

  struct Case {
    std::string name;
    bool succeeds;
  };
  // Both outcomes run on the same view, so the second pass also shows that the first left it ready
  // to refresh again.
  for (const Case& c : std::vector<Case>{{"success", true}, {"failure", false}}) {
    SCOPED_TRACE(c.name);
    const int before = runs_;
    ASSERT_TRUE(handle_.show());
    EXPECT_EQ(runs_, before + 1);
    EXPECT_TRUE(refresh.refreshing());
    EXPECT_TRUE(handle_.refreshing());
    EXPECT_TRUE(refresh.indicatorShown());
    // A second show while it runs starts nothing.
    EXPECT_FALSE(handle_.show());
    EXPECT_EQ(runs_, before + 1);
    // Opening the gate resumes the action in place, which is why the checks below need no run of
    // the loop.
    gates_.back()->open(c.succeeds);
    EXPECT_FALSE(refresh.refreshing());
    EXPECT_FALSE(refresh.indicatorShown());
    EXPECT_FALSE(handle_.refreshing());
  }
}

TEST_F(MaterialRefreshTest, ThePageStartPatternLoadsOnceAfterTheFirstFrame) {
  int changes = 0;
  // Connected before build(), so that the view's attachment is counted too.
  handle_.signalChanged().connect([&] { ++changes; });
  handle_.showAfterFirstFrame();  // asked before the view even exists
  MaterialRefresh& refresh = build(3);
  ASSERT_TRUE(runUntil([&] { return runs_ == 1; }));
  EXPECT_TRUE(refresh.indicatorShown());
  EXPECT_GE(changes, 2);  // attached, then refreshing
  // Runs what is still queued, to show that the request is used up by one load.
  drainPending();
  EXPECT_EQ(runs_, 1);
  gates_.back()->open(true);
  EXPECT_FALSE(refresh.indicatorShown());
}

TEST_F(MaterialRefreshTest, AskedAfterTheFirstFrameItLoadsAtOnce) {
  MaterialRefresh& refresh = build(3);
  settle(refresh);
  ASSERT_TRUE(runUntil([&] { return refresh.get_mapped(); }));
  drainPending();
  // Building and showing a view does not load by itself; only the request below does.
  EXPECT_EQ(runs_, 0);
  handle_.showAfterFirstFrame();
  ASSERT_TRUE(runUntil([&] { return runs_ == 1; }));
  gates_.back()->open(true);
  EXPECT_FALSE(refresh.refreshing());
}

TEST_F(MaterialRefreshTest, APullFromTheTopEdgeRefreshes) {
  MaterialRefresh& refresh = build(20);  // 1000 px of rows in 300
  settle(refresh);
  Glib::RefPtr<Gtk::Adjustment> vertical = refresh.scroller().get_vadjustment();
  ASSERT_GT(vertical->get_upper(), 600);

  // One wheel step up at the top shows the dragged indicator; the second
  // passes the threshold.
  refresh.onScrollStep(-1, 1000, false);
  EXPECT_TRUE(refresh.indicatorShown());
  EXPECT_FALSE(refresh.refreshing());
  EXPECT_EQ(refresh.pulled(), MaterialRefresh::kPullPerWheelStep);
  refresh.onScrollStep(-1, 1050, false);
  EXPECT_TRUE(refresh.refreshing());
  EXPECT_EQ(runs_, 1);
  gates_.back()->open(true);

  // A gesture that began further down does not pull when it reaches the top.
  vertical->set_value(200);
  refresh.onScrollStep(-1, 5000, false);
  vertical->set_value(0);
  // Two counted steps are enough to refresh, as shown above, so three ignored ones prove that the
  // whole gesture is disqualified.
  refresh.onScrollStep(-1, 5050, false);
  refresh.onScrollStep(-1, 5100, false);
  refresh.onScrollStep(-1, 5150, false);
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(refresh.pulled(), 0);

  // Scrolling of a scrolled window nested inside never pulls.
  refresh.onScrollStep(-1, 9000, true);
  refresh.onScrollStep(-1, 9050, true);
  refresh.onScrollStep(-1, 9100, true);
  EXPECT_EQ(runs_, 1);

  // A pull taken back (scrolling down again) lets go.
  refresh.onScrollStep(-1, 12000, false);
  refresh.onScrollStep(1, 12050, false);
  EXPECT_EQ(refresh.pulled(), 0);
  EXPECT_FALSE(refresh.indicatorShown());
}

TEST_F(MaterialRefreshTest, RealWheelEventsOnTheContentPull) {
  MaterialRefresh& refresh = build(3);
  settle(refresh);
  // A plain label has no window of its own; this returns the one it is drawn in, which exists only
  // once the view is realized.
  GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(labels_[0]->gobj()));
  ASSERT_NE(target, nullptr);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(target));
  // The second event passes the threshold and the third arrives during the refresh, so a count of
  // 1 also shows that it starts no other.
  for (guint32 time : {100u, 150u, 200u}) {
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    // Freeing the event releases its window, so the event needs a reference of its own.
    event->scroll.window = GDK_WINDOW(g_object_ref(target));
    event->scroll.send_event = TRUE;
    event->scroll.time = time;
    event->scroll.direction = GDK_SCROLL_UP;
    event->scroll.x = 10;
    event->scroll.y = 10;
    // GTK 3 expects input events to carry a device.
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  ASSERT_EQ(runs_, 1);
  EXPECT_TRUE(refresh.refreshing());
  gates_.back()->open(true);
}

TEST_F(MaterialRefreshTest, TheIndicatorUsesTheThemeColoursAtItsDisplacement) {
  for (double displacement : {MaterialRefresh::kDefaultDisplacement, 80.0}) {
    SCOPED_TRACE(displacement);
    MaterialRefresh& refresh = build(3, displacement);
    settle(refresh);
    ASSERT_TRUE(handle_.show());
    // Position and drawing mean nothing until the indicator has been given its size.
    ASSERT_TRUE(runUntil([&] { return refresh.indicator().get_allocated_width() == MaterialRefresh::kIndicatorSize; }));
    EXPECT_EQ(refresh.indicator().get_margin_top(), static_cast<int>(displacement));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(refresh.indicator().translate_coordinates(refresh, 0, 0, x, y));
    EXPECT_EQ(y, static_cast<int>(displacement));

    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 40, 40);
    {
      auto cr = Cairo::Context::create(surface);
      gtk_widget_draw(GTK_WIDGET(refresh.indicator().gobj()), cr->cobj());
    }
    // Cairo requires a flush before the pixels are read directly.
    surface->flush();
    auto pixel = [&](int px, int py) {
      std::uint32_t value = 0;
      std::memcpy(&value, surface->get_data() + py * surface->get_stride() + px * 4, 4);
      return value;
    };
    // The disc between its rim and the arc is the secondary colour; the
    // arc's ring holds the onSecondary colour somewhere.
    const engine::ColorScheme& colours = GlobalTheme::theme.colorScheme;
    // The point lies 17 px above the centre (20, 20), inside the disc but well outside the arc's
    // ring at radius 10. Setting the alpha bits on both sides compares the colour alone.
    EXPECT_EQ(pixel(20, 3) | 0xFF000000u, colours.secondary | 0xFF000000u);
    bool arcFound = false;
    // The arc covers only part of its ring at any moment, so the ring is sampled every 5 degrees
    // until a match: angle 0 reads (30, 20), angle 90 reads (20, 30).
    for (int angle = 0; angle < 360 && !arcFound; angle += 5) {
      const int px = static_cast<int>(20 + 10 * std::cos(angle * M_PI / 180));
      const int py = static_cast<int>(20 + 10 * std::sin(angle * M_PI / 180));
      arcFound = (pixel(px, py) | 0xFF000000u) == (colours.onSecondary | 0xFF000000u);
    }
    EXPECT_TRUE(arcFound);
    gates_.back()->open(true);
    // The view must go before the next pass, because build() replaces the list it shows.
    refresh_.reset();
  }
}

TEST_F(MaterialRefreshTest, AViewGoneMidRefreshIsNotTouchedByItsEnd) {
  build(3);
  settle(*refresh_);
  ASSERT_TRUE(handle_.show());
  refresh_.reset();  // the view goes while its refresh still waits
  // The handle outlives the view and must notice that it has gone.
  EXPECT_FALSE(handle_.attached());
  // The refresh went with the view; its end finds nothing to resume.
  EXPECT_EQ(gates_.back()->abandoned(), 1);
  gates_.back()->open(true);
}

}  // namespace
}  // namespace vorn::test
