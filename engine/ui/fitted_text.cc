#include "engine/ui/fitted_text.h"

#include <gtk/gtk.h>
#include <gtkmm/widget.h>
#include <pangomm/layout.h>

namespace vorn::engine {

int textWidth(Gtk::Widget& widget, const std::string& text, const Pango::AttrList& attributes) {
  Glib::RefPtr<Pango::Layout> layout = widget.create_pango_layout(text);
  Pango::AttrList copy = attributes;
  layout->set_attributes(copy);
  int width = 0;
  int height = 0;
  layout->get_pixel_size(width, height);
  return width;
}

double scaleToFit(int natural, int width) {
  const int room = width - 4;
  return (room <= 0 || natural <= room) ? 1.0 : static_cast<double>(room) / natural;
}

namespace {

// One request: the widget, weakly, until the frame clock's next layout.
struct Remeasure {
  GWeakRef widget;
  gulong handler = 0;
};

void onLayout(GdkFrameClock* clock, gpointer data) {
  auto* request = static_cast<Remeasure*>(data);
  GtkWidget* widget = GTK_WIDGET(g_weak_ref_get(&request->widget));
  g_signal_handler_disconnect(clock, request->handler);  // frees `request`
  if (widget == nullptr) return;
  // Outside the allocation now: GTK keeps this resize, and the layout
  // phase runs again before the paint.
  gtk_widget_queue_resize(widget);
  g_object_unref(widget);
}

void freeRemeasure(gpointer data, GClosure*) {
  auto* request = static_cast<Remeasure*>(data);
  g_weak_ref_clear(&request->widget);
  delete request;
}

}  // namespace

void measureAgainBeforePaint(Gtk::Widget& widget) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget.gobj());
  if (clock == nullptr) {
    widget.queue_resize();
    return;
  }
  auto* request = new Remeasure;
  g_weak_ref_init(&request->widget, widget.gobj());
  request->handler =
      g_signal_connect_data(clock, "layout", G_CALLBACK(&onLayout), request, &freeRemeasure, GConnectFlags(0));
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
}

}  // namespace vorn::engine
