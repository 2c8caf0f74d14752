#include "engine/ui/fitted_text.h"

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

}  // namespace vorn::engine
