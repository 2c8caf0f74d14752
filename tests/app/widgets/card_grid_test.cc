#include "app/widgets/card_grid.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <set>
#include <string>

#include "engine/ui/ui_fixture.h"
#include "support/pump.h"
#include "support/widget_finder.h"

namespace vorn::test {
namespace {

class CardGridTest : public engine::UiFixture {
 protected:
  // A grid of `count` 100 × 100 cells in a scrolled window 350 wide and
  // 200 high: three cells a row, two rows in view.
  CardGrid& build(std::size_t count, bool buttons = false, int width = 350, int narrowestCell = 0) {
    scroller_ = std::make_unique<Gtk::ScrolledWindow>();
    scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_->set_size_request(width, 200);
    scroller_->set_halign(Gtk::ALIGN_START);
    scroller_->set_valign(Gtk::ALIGN_START);
    grid_ = std::make_unique<CardGrid>(100, 100, 0, narrowestCell);
    scroller_->add(*grid_);
    window().remove();
    window().add(*scroller_);
    scroller_->show_all();
    grid_->setItems(count, [this, buttons](std::size_t index) -> std::unique_ptr<Gtk::Widget> {
      built_.insert(index);
      if (buttons) return std::make_unique<Gtk::Button>("Cell " + std::to_string(index));
      return std::make_unique<Gtk::Label>("Cell " + std::to_string(index));
    });
    return *grid_;
  }
  void TearDown() override {
    grid_.reset();
    scroller_.reset();
    engine::UiFixture::TearDown();
  }
  bool laidOut(std::size_t index) {
    Gtk::Widget* cell = grid_->cellAt(index);
    return cell != nullptr && cell->get_mapped() && cell->get_allocated_width() == 100;
  }

  std::unique_ptr<Gtk::ScrolledWindow> scroller_;
  std::unique_ptr<CardGrid> grid_;
  std::set<std::size_t> built_;
};

TEST_F(CardGridTest, OnlyCellsNearTheViewExistAndRowsAreCentred) {
  CardGrid& grid = build(100);
  ASSERT_TRUE(runUntil([&] { return laidOut(0); }));
  EXPECT_EQ(grid.columns(), 3);
  // 34 rows of 100; two in view, half a screen (one row) more ahead.
  EXPECT_EQ(grid.get_allocated_height(), 3400);
  EXPECT_EQ(grid.builtCount(), 3u * 3u);
  EXPECT_EQ(grid.cellAt(9), nullptr);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(grid.cellAt(4)->translate_coordinates(grid, 0, 0, x, y));
  EXPECT_EQ(x, 25 + 100);  // (350 - 300) / 2, second column
  EXPECT_EQ(y, 100);

  Glib::RefPtr<Gtk::Adjustment> vertical = scroller_->get_vadjustment();
  vertical->set_value(vertical->get_upper() - vertical->get_page_size());
  ASSERT_TRUE(runUntil([&] { return laidOut(99); }));
  // The short last row (one cell) is centred.
  ASSERT_TRUE(grid.cellAt(99)->translate_coordinates(grid, 0, 0, x, y));
  EXPECT_EQ(x, 125);
  EXPECT_EQ(y, 3300);
  // The first ones are gone; at most three screens' worth exists (a row
  // more where the view cuts through rows).
  EXPECT_EQ(grid.cellAt(0), nullptr);
  EXPECT_LE(grid.builtCount(), 7u * 3u);
  EXPECT_TRUE(built_.count(0) == 1 && built_.count(99) == 1);
}

// A lane along the end edge (for a floating button) stays free of cells:
// the rows are centred beside it, and a row without room for one whole cell
// narrows its cell, down to the narrowest width.
TEST_F(CardGridTest, TheEndLaneStaysFreeOfCells) {
  struct Case {
    int width;
    int lane;
    Gtk::TextDirection direction;
    int columns;
    int firstX;
    int cellWidth;
  };
  const Case cases[] = {
      {350, 0, Gtk::TEXT_DIR_LTR, 3, 25, 100},       {350, 80, Gtk::TEXT_DIR_LTR, 2, 35, 100},  // (270 - 200) / 2
      {350, 80, Gtk::TEXT_DIR_RTL, 2, 80 + 35, 100},                                            // the lane on the left
      {150, 80, Gtk::TEXT_DIR_LTR, 1, 0, 70},                                                   // narrowed to the room
      {140, 80, Gtk::TEXT_DIR_LTR, 1, 0, 60},                                                   // the narrowest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " wide, lane " + std::to_string(c.lane) +
                 (c.direction == Gtk::TEXT_DIR_RTL ? ", right to left" : ""));
    CardGrid& grid = build(5, false, c.width, 60);
    grid.set_direction(c.direction);
    grid.setEndLane(c.lane);
    ASSERT_TRUE(runUntil([&] {
      Gtk::Widget* cell = grid.cellAt(0);
      return cell != nullptr && cell->get_mapped() && grid.get_allocated_width() == c.width &&
             cell->get_allocated_width() == c.cellWidth;
    }));
    EXPECT_EQ(grid.columns(), c.columns);
    int minimum = 0;
    int natural = 0;
    grid.get_preferred_width(minimum, natural);
    EXPECT_EQ(minimum, 60 + c.lane);
    const int laneStart = c.direction == Gtk::TEXT_DIR_RTL ? 0 : c.width - c.lane;
    for (std::size_t i = 0; i < 5; ++i) {
      Gtk::Widget* cell = grid.cellAt(i);
      if (cell == nullptr) continue;  // below the view, not built yet
      int x = 0;
      int y = 0;
      ASSERT_TRUE(cell->translate_coordinates(grid, 0, 0, x, y));
      if (i == 0) {
        EXPECT_EQ(x, c.firstX);
      }
      const bool clearOfLane = x + cell->get_allocated_width() <= laneStart || x >= laneStart + c.lane;
      EXPECT_TRUE(clearOfLane) << "cell " << i << " at " << x;
    }
  }
}

// Tab walks through every card of a long list: each one is built before
// the focus reaches it, and the view follows the focus.
TEST_F(CardGridTest, TheKeyboardReachesEveryCardInTurn) {
  // GTK moves the focus on Tab only in an active window: under the test
  // display's pointer-root focus, the window must lie under the pointer.
  window().resize(1920, 1080);
  ASSERT_TRUE(runUntil([&] { return window().is_active(); }));
  CardGrid& grid = build(60, true);
  ASSERT_TRUE(runUntil([&] { return laidOut(0); }));
  grid.cellAt(0)->grab_focus();
  ASSERT_EQ(window().get_focus(), grid.cellAt(0));
  for (std::size_t index = 1; index < grid.count(); ++index) {
    sendKey(window(), GDK_KEY_Tab);
    Gtk::Widget* focused = window().get_focus();
    ASSERT_NE(focused, nullptr) << "the focus left the window after card " << index - 1;
    std::string where = "outside the grid";
    for (std::size_t other = 0; other < grid.count(); ++other) {
      if (grid.cellAt(other) == focused) where = "card " + std::to_string(other);
    }
    ASSERT_EQ(focused, grid.cellAt(index)) << "card " << index << " was not next: the focus is on " << where;
    ASSERT_TRUE(runUntil([&] { return laidOut(index); })) << "card " << index;
  }
  Glib::RefPtr<Gtk::Adjustment> vertical = scroller_->get_vadjustment();
  EXPECT_EQ(vertical->get_value(), vertical->get_upper() - vertical->get_page_size());
  EXPECT_LE(grid.builtCount(), 7u * 3u);
}

// The focused card stays built when the view scrolls far from it, so the
// keyboard goes on from where it was.
TEST_F(CardGridTest, TheFocusedCardOutlivesScrollingAway) {
  CardGrid& grid = build(100, true);
  ASSERT_TRUE(runUntil([&] { return laidOut(1); }));
  Gtk::Widget* focused = grid.cellAt(1);
  focused->grab_focus();
  Glib::RefPtr<Gtk::Adjustment> vertical = scroller_->get_vadjustment();
  vertical->set_value(vertical->get_upper() - vertical->get_page_size());
  ASSERT_TRUE(runUntil([&] { return laidOut(99); }));
  EXPECT_EQ(grid.cellAt(0), nullptr);
  EXPECT_EQ(grid.cellAt(1), focused);
  EXPECT_EQ(window().get_focus(), focused);
}

TEST_F(CardGridTest, NewItemsReplaceTheCells) {
  CardGrid& grid = build(5);
  ASSERT_TRUE(runUntil([&] { return laidOut(4); }));
  EXPECT_EQ(grid.builtCount(), 5u);
  // The old cell is gone; a new one may well take its address, so its end
  // is what the test watches.
  bool oldCellGone = false;
  grid.cellAt(0)->add_destroy_notify_callback(&oldCellGone, [](void* gone) -> void* {
    *static_cast<bool*>(gone) = true;
    return nullptr;
  });
  grid.setItems(2, [](std::size_t index) -> std::unique_ptr<Gtk::Widget> {
    return std::make_unique<Gtk::Label>("New " + std::to_string(index));
  });
  ASSERT_TRUE(runUntil([&] { return laidOut(1); }));
  EXPECT_EQ(grid.builtCount(), 2u);
  EXPECT_TRUE(oldCellGone);
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(grid.cellAt(0))->get_text(), "New 0");
  grid.setItems(0, {});
  EXPECT_EQ(grid.builtCount(), 0u);
  int minimum = -1;
  int natural = -1;
  grid.get_preferred_height_for_width(350, minimum, natural);
  EXPECT_EQ(natural, 0);
}

}  // namespace
}  // namespace vorn::test
