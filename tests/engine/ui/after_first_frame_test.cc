// Work held back until a widget's first frame: it runs once, only after the
// frame, from the main loop; a widget never drawn still gets it after the
// fallback; destroying the holder cancels it.
#include "engine/ui/after_first_frame.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <chrono>
#include <memory>

#include "support/pump.h"
#include "ui_fixture.h"

namespace vorn::engine {
namespace {

using AfterFirstFrameTest = UiFixture;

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
  AfterFirstFrame after;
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
  AfterFirstFrame after;
  after.start(hidden, [&] { ran = true; });
  EXPECT_TRUE(after.pending());
  ASSERT_TRUE(test::runUntil([&] { return ran; }, std::chrono::milliseconds(10 * AfterFirstFrame::kFallbackMs)));
}

TEST_F(AfterFirstFrameTest, DestroyingTheHolderCancelsWhatHasNotRun) {
  Gtk::Label label("content");
  bool ran = false;
  auto after = std::make_unique<AfterFirstFrame>();
  after->start(label, [&] { ran = true; });
  after.reset();

  window().remove();
  window().add(label);
  label.show();
  settle(label);
  ASSERT_FALSE(test::runUntil([&] { return ran; }, std::chrono::milliseconds(2 * AfterFirstFrame::kFallbackMs)));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace vorn::engine
