// Work held back until a widget's first frame: it runs once, only after the
// frame, from the main loop; a widget never drawn still gets it after the
// fallback; destroying the holder cancels it.
#include "engine/ui/after_first_frame.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <chrono>
#include <memory>

#include "support/pump.h"
#include "ui_fixture.h"

namespace vorn::engine {
namespace {

using AfterFirstFrameTest = UiFixture;
using namespace std::chrono_literals;

// A fallback that no test outlasts: only the frame can run the action.
constexpr std::chrono::milliseconds kNever = std::chrono::hours(1);

TEST_F(AfterFirstFrameTest, RunsOnceRightAfterTheFirstFrameAndNotInsideIt) {
  Gtk::Label label("content");
  int drawnBeforeAction = -1;
  int draws = 0;
  int runs = 0;
  label.signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        ++draws;
        return false;
      },
      true);
  AfterFirstFrame after(kNever);
  after.start(label, [&] {
    ++runs;
    drawnBeforeAction = draws;
  });
  test::drainPending();
  EXPECT_EQ(runs, 0) << "ran before the widget was on screen";

  window().remove();
  window().add(label);
  label.show();
  ASSERT_TRUE(test::runUntil([&] { return runs > 0; }));
  EXPECT_GE(drawnBeforeAction, 1);
  EXPECT_FALSE(after.pending());

  label.queue_draw();
  ASSERT_TRUE(test::runUntil([&] { return draws > drawnBeforeAction; }));
  test::drainPending();
  EXPECT_EQ(runs, 1);
}

TEST_F(AfterFirstFrameTest, AWidgetNeverDrawnGetsItAfterTheFallback) {
  Gtk::Label hidden("never shown");
  bool ran = false;
  AfterFirstFrame after(10ms);
  after.start(hidden, [&] { ran = true; });
  EXPECT_TRUE(after.pending());
  ASSERT_TRUE(test::runUntil([&] { return ran; }));
  EXPECT_FALSE(after.pending());
}

TEST_F(AfterFirstFrameTest, DestroyingTheHolderCancelsWhatHasNotRun) {
  Gtk::Label label("content");
  bool ran = false;
  auto after = std::make_unique<AfterFirstFrame>(1ms);
  after->start(label, [&] { ran = true; });
  after.reset();

  window().remove();
  window().add(label);
  label.show();
  settle(label);
  // Timers fire in the order they expire: once this one has, the 1 ms
  // fallback would have run too, and the frame has been drawn.
  bool later = false;
  Glib::signal_timeout().connect_once([&] { later = true; }, 20);
  ASSERT_TRUE(test::runUntil([&] { return later; }));
  test::drainPending();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace vorn::engine
