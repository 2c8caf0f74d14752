// Small layout helpers for the widget trees that pages build in their
// constructors, so margins and floating placements read as one line each.
#pragma once

namespace Gtk {
class Widget;
}

namespace vorn::engine {

// The same margin on all four sides.
void setMargins(Gtk::Widget& widget, int all);
// `vertical` above and below, `horizontal` at the start and the end.
void setMargins(Gtk::Widget& widget, int vertical, int horizontal);
// The same margin at the start and the end only.
void setHorizontalMargins(Gtk::Widget& widget, int horizontal);

// The gap between a page's cards, rows and blocks.
inline constexpr int kGap = 16;

// The room below a page's scrolled content, so that its last card, row or
// field can scroll clear of the floating button in the bottom corner.
inline constexpr int kFloatingButtonClearance = 96;

// The lane beside a page's cards that a floating button in the bottom end
// corner keeps to itself: its 16 px margin, its 56 px and a gap of 8, so
// no card passes beneath it.
inline constexpr int kFloatingButtonLane = 80;

// The room a floating button (.m3-fab) keeps around itself for its shadow,
// as its stylesheet margin: beside it and below it.
inline constexpr int kFabShadowSide = 8;
inline constexpr int kFabShadowBelow = 14;

// Places a floating button laid on an overlay (or a menu that ends in one)
// in the bottom end corner, the button `margin` away from both edges.
void floatAtBottomEnd(Gtk::Widget& widget, int margin = 16);

}  // namespace vorn::engine
