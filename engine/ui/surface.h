// Surface: a box of the theme (.m3-card, .m3-dialog, .m3-bottom-sheet) that
// draws its own background, border and shadow around one child.
//
// A Gtk::EventBox with a window of its own cuts everything at the window's
// edge, so the shadow below and right of a card or a dialog was lost, and
// a child filling the box showed square corners inside its round ones. A
// surface takes events through an input-only window, draws on its parent's
// window with its drawing area widened by the shadow's reach, and clips the
// child to the rounded box.
#pragma once

#include <gtkmm/eventbox.h>

namespace vorn::engine {

class Surface : public Gtk::EventBox {
 public:
  Surface();

  // How far past its box the theme's largest shadow (the dialog's,
  // 0 4px 8px 3px) can reach.
  static constexpr int kShadowReach = 16;

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  // The radius of the box's top left corner, which the child is clipped to.
  double cornerRadius();
};

}  // namespace vorn::engine
