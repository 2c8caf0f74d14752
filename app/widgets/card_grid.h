// CardGrid: equal cells in rows that wrap, each row centred, for long lists
// of cards inside a scrolled window. Only the cells near the visible part
// (within a screen ahead and behind) exist as widgets: they are built by the
// page's builder as they come near and destroyed when they are far again,
// so a list of ten thousand cards costs what a few screenfuls cost, both to
// show first and in memory. The keyboard still reaches every card: a card
// is built (and placed) before the focus can move to it, the view follows
// the focus, and the focused card stays while the view is scrolled away.
// A lane along the end edge can be kept free of cards, for a floating
// button there: rows are laid out and centred in the width beside it, and
// when not even one cell fits there, the cells narrow down to their
// narrowest width.
//
//   CardGrid (no window of its own; its height follows the item count)
//   └── the built cells, each allocated its cellWidth × cellHeight box
#pragma once

#include <gtkmm/container.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

namespace Gtk {
class ScrolledWindow;
}

namespace vorn {

class CardGrid : public Gtk::Container {
 public:
  // Makes the widget of cell `index`; the grid owns it from then on.
  using Builder = std::function<std::unique_ptr<Gtk::Widget>(std::size_t index)>;

  // `maxColumns` 0 fills each row; 1 makes a single centred column.
  // `narrowestCell` (at most `cellWidth`; 0 for `cellWidth`) is how narrow a
  // cell may become when a row has less room than one cell.
  CardGrid(int cellWidth, int cellHeight, int maxColumns = 0, int narrowestCell = 0);
  ~CardGrid() override;

  // Replaces the items: every built cell goes, the new ones near the view
  // are built at once.
  void setItems(std::size_t count, Builder builder);
  std::size_t count() const { return count_; }
  // How many cells exist as widgets now.
  std::size_t builtCount() const { return cells_.size(); }
  // The widget of cell `index`, or nullptr while it is not built.
  Gtk::Widget* cellAt(std::size_t index) const;
  // How many cells a row holds at the current width (at least 1).
  int columns() const;
  // Keeps a lane `width` wide along the end edge free of cards.
  void setEndLane(int width);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_map() override;
  void on_unmap() override;
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;

 private:
  // The width the rows are laid out in: the grid's less the end lane.
  int rowRoom(int width) const;
  int columnsFor(int width) const;
  int cellWidthFor(int width) const;
  int heightFor(int width) const;
  // Builds the cells near the view and drops the far ones.
  void updateCells();
  void scheduleUpdate();
  void dropAll();
  Gtk::Allocation cellBox(std::size_t index, int columns, int width) const;
  void allocateCell(std::size_t index, Gtk::Widget& cell);

  int cellWidth_;
  int cellHeight_;
  int maxColumns_;
  int narrowestCell_;
  int endLane_ = 0;
  std::size_t count_ = 0;
  Builder builder_;
  std::map<std::size_t, std::unique_ptr<Gtk::Widget>> cells_;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  sigc::connection scrolled_;
  sigc::connection resized_;
  sigc::connection pendingUpdate_;
};

}  // namespace vorn
