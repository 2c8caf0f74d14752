/*
 * Paints in three layers: the background with its shadow, the child clipped to the rounded box,
 * then the border over the child's edge. The allocation step widens the clip beforehand, or the
 * shadow would be cut off.
 */
#include "engine/ui/surface.h"

#include <gtk/gtk.h>

#include "engine/ui/rounded_rectangle.h"

namespace vorn::engine {

Surface::Surface() { set_visible_window(false); }

void Surface::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::EventBox::on_size_allocate(allocation);
  // Only the widget's clip may be drawn on; the shadow lies outside its box.
  Gtk::Allocation clip = allocation;
  // A 100 × 50 box at (20, 20) gets a 132 × 82 clip at (4, 4).
  clip.set_x(allocation.get_x() - kShadowReach);
  clip.set_y(allocation.get_y() - kShadowReach);
  clip.set_width(allocation.get_width() + 2 * kShadowReach);
  clip.set_height(allocation.get_height() + 2 * kShadowReach);
  set_clip(clip);
}

bool Surface::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  Glib::RefPtr<Gtk::StyleContext> style = get_style_context();
  // Drawn before the rounded clip is set, because the shadow falls outside it.
  style->render_background(cr, 0, 0, width, height);
  cr->save();
  roundedRectangle(cr, width, height, cornerRadius());
  cr->clip();
  Gtk::EventBox::on_draw(cr);
  // Lifts the rounded clip so that it does not trim the border.
  cr->restore();
  style->render_frame(cr, 0, 0, width, height);
  return true;
}

double Surface::cornerRadius() {
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(gobj()));
  int radius = 0;
  gtk_style_context_get(style, gtk_style_context_get_state(style), GTK_STYLE_PROPERTY_BORDER_RADIUS, &radius, nullptr);
  return radius;
}

}  // namespace vorn::engine
