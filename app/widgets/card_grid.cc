#include "app/widgets/card_grid.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/widget_tree.h"

namespace vorn {
namespace {

// Cells are built when they come within half a screen of the visible part
// and dropped once they are a screen away, so at most three screens of
// cards (with their pictures and panels) exist, however long the list and
// however far it was scrolled. Half a screen ahead is still several frames
// of fast scrolling.
constexpr double kBuildAhead = 0.5;
constexpr double kKeepAhead = 1.0;

}  // namespace

CardGrid::CardGrid(int cellWidth, int cellHeight, int maxColumns, int narrowestCell)
    : Glib::ObjectBase("VornCardGrid"),
      cellWidth_(std::max(1, cellWidth)),
      cellHeight_(std::max(1, cellHeight)),
      maxColumns_(std::max(0, maxColumns)),
      narrowestCell_(narrowestCell <= 0 ? cellWidth_ : std::clamp(narrowestCell, 1, cellWidth_)) {
  set_has_window(false);
  set_redraw_on_allocate(false);
}

CardGrid::~CardGrid() {
  scrolled_.disconnect();
  resized_.disconnect();
  pendingUpdate_.disconnect();
  dropAll();
}

void CardGrid::setItems(std::size_t count, Builder builder) {
  dropAll();
  count_ = count;
  builder_ = std::move(builder);
  queue_resize();
  updateCells();
}

Gtk::Widget* CardGrid::cellAt(std::size_t index) const {
  auto found = cells_.find(index);
  return found == cells_.end() ? nullptr : found->second.get();
}

void CardGrid::setEndLane(int width) {
  endLane_ = std::max(0, width);
  queue_resize();
}

int CardGrid::rowRoom(int width) const { return std::max(0, width - endLane_); }

int CardGrid::columnsFor(int width) const {
  const int fitting = std::max(1, rowRoom(width) / cellWidth_);
  return maxColumns_ > 0 ? std::min(fitting, maxColumns_) : fitting;
}

int CardGrid::cellWidthFor(int width) const { return std::clamp(rowRoom(width), narrowestCell_, cellWidth_); }

int CardGrid::columns() const { return columnsFor(get_allocated_width()); }

int CardGrid::heightFor(int width) const {
  const std::size_t columns = static_cast<std::size_t>(columnsFor(width));
  const std::size_t rows = (count_ + columns - 1) / columns;
  return static_cast<int>(rows) * cellHeight_;
}

Gtk::SizeRequestMode CardGrid::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void CardGrid::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = count_ == 0 ? 0 : narrowestCell_ + endLane_;
  natural = count_ == 0 ? 0 : cellWidth_ + endLane_;
}

void CardGrid::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = heightFor(cellWidth_);
}

void CardGrid::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = heightFor(width);
}

void CardGrid::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

Gtk::Allocation CardGrid::cellBox(std::size_t index, int columns, int width) const {
  const std::size_t row = index / static_cast<std::size_t>(columns);
  const std::size_t column = index % static_cast<std::size_t>(columns);
  // A short last row is centred like the full ones.
  const std::size_t inRow = std::min<std::size_t>(columns, count_ - row * columns);
  const int cellWidth = cellWidthFor(width);
  const int rowWidth = static_cast<int>(inRow) * cellWidth;
  const int lead = std::max(0, (rowRoom(width) - rowWidth) / 2);
  // The lane is at the end edge: on the left in a right-to-left layout.
  const int start = get_direction() == Gtk::TEXT_DIR_RTL ? endLane_ : 0;
  Gtk::Allocation box;
  box.set_x(start + lead + static_cast<int>(column) * cellWidth);
  box.set_y(static_cast<int>(row) * cellHeight_);
  box.set_width(cellWidth);
  box.set_height(cellHeight_);
  return box;
}

void CardGrid::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  for (auto& [index, cell] : cells_) allocateCell(index, *cell);
  // Cells are never added from inside an allocation; right after it.
  scheduleUpdate();
}

void CardGrid::allocateCell(std::size_t index, Gtk::Widget& cell) {
  const Gtk::Allocation grid = get_allocation();
  Gtk::Allocation box = cellBox(index, columnsFor(grid.get_width()), grid.get_width());
  box.set_x(box.get_x() + grid.get_x());
  box.set_y(box.get_y() + grid.get_y());
  int minimum = 0;
  int natural = 0;
  cell.get_preferred_width(minimum, natural);  // GTK wants the request asked first
  cell.get_preferred_height_for_width(box.get_width(), minimum, natural);
  cell.size_allocate(box);
}

void CardGrid::on_map() {
  Gtk::Container::on_map();
  scroller_ = engine::enclosingScrolledWindow(*this);
  scrolled_.disconnect();
  resized_.disconnect();
  if (scroller_ != nullptr) {
    scrolled_ = scroller_->get_vadjustment()->signal_value_changed().connect([this] { updateCells(); });
    // Keyboard focus moving to a card scrolls it into view (and builds the
    // cards beyond it).
    set_focus_vadjustment(scroller_->get_vadjustment());
    resized_ = scroller_->signal_size_allocate().connect([this](Gtk::Allocation&) { scheduleUpdate(); });
  }
  scheduleUpdate();
}

void CardGrid::on_unmap() {
  scrolled_.disconnect();
  resized_.disconnect();
  scroller_ = nullptr;
  Gtk::Container::on_unmap();
}

void CardGrid::scheduleUpdate() {
  if (pendingUpdate_.connected()) return;
  // Before the next frame is drawn.
  pendingUpdate_ = Glib::signal_idle().connect(
      [this] {
        updateCells();
        return false;
      },
      Glib::PRIORITY_HIGH_IDLE + 10);
}

void CardGrid::updateCells() {
  pendingUpdate_.disconnect();
  const int width = get_allocated_width();
  if (count_ == 0 || !builder_ || width <= 1 || !get_mapped()) return;
  const int columns = columnsFor(width);

  // The visible part in the grid's own coordinates.
  int viewTop = 0;
  int viewHeight = get_allocated_height();
  if (scroller_ != nullptr) {
    int x = 0;
    int y = 0;
    if (scroller_->translate_coordinates(*this, 0, 0, x, y)) viewTop = y;
    viewHeight = scroller_->get_allocated_height();
  }
  auto rowsWithin = [&](double ahead) {
    const double top = viewTop - ahead * viewHeight;
    const double bottom = viewTop + (1 + ahead) * viewHeight;
    const long first = std::max(0L, static_cast<long>(top / cellHeight_));
    const long last = static_cast<long>(std::ceil(bottom / cellHeight_)) - 1;
    return std::pair<std::size_t, std::size_t>(
        static_cast<std::size_t>(first) * columns,
        std::min<std::size_t>(count_, (static_cast<std::size_t>(std::max(0L, last)) + 1) * columns));
  };
  const auto [keepFrom, keepTo] = rowsWithin(kKeepAhead);
  const auto [buildFrom, buildTo] = rowsWithin(kBuildAhead);

  std::vector<std::size_t> far;
  for (const auto& [index, cell] : cells_) {
    // The card with the keyboard focus stays, wherever the view went.
    if (cell.get() == get_focus_child()) continue;
    if (index < keepFrom || index >= keepTo) far.push_back(index);
  }
  for (std::size_t index : far) {
    auto found = cells_.find(index);
    std::unique_ptr<Gtk::Widget> cell = std::move(found->second);
    cells_.erase(found);
    cell->unparent();
  }
  bool added = false;
  const bool keyboardInside = get_focus_child() != nullptr;
  for (std::size_t index = buildFrom; index < buildTo; ++index) {
    if (cells_.count(index) != 0) continue;
    std::unique_ptr<Gtk::Widget> cell = builder_(index);
    if (!cell) continue;
    cell->set_parent(*this);
    cell->show();
    // While the keyboard is in the grid, a new card is put in its place at
    // once: the focus may move on to it before the next layout, and GTK
    // orders and scrolls to focused widgets by where they are. Otherwise
    // the layout places it, and what the card starts once placed (its
    // picture's fetch) waits for that.
    if (keyboardInside) allocateCell(index, *cell);
    cells_.emplace(index, std::move(cell));
    added = true;
  }
  if (added || !far.empty()) queue_resize();
}

void CardGrid::dropAll() {
  auto cells = std::move(cells_);
  cells_.clear();
  for (auto& [index, cell] : cells) cell->unparent();
}

void CardGrid::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // A copy: the callback may remove the cell it is given.
  std::vector<Gtk::Widget*> children;
  children.reserve(cells_.size());
  for (auto& [index, cell] : cells_) children.push_back(cell.get());
  for (Gtk::Widget* child : children) callback(child->gobj(), data);
}

void CardGrid::on_add(Gtk::Widget*) {
  // Cells come only from the builder.
}

void CardGrid::on_remove(Gtk::Widget* child) {
  for (auto found = cells_.begin(); found != cells_.end(); ++found) {
    if (found->second.get() != child) continue;
    std::unique_ptr<Gtk::Widget> cell = std::move(found->second);
    cells_.erase(found);
    cell->unparent();
    return;
  }
}

GType CardGrid::child_type_vfunc() const { return G_TYPE_NONE; }

}  // namespace vorn
