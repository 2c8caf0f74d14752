#include "app/widgets/error_sheet.h"

#include <gtkmm/stylecontext.h>

#include "engine/ui/layout.h"

namespace vorn {

ErrorSheet::ErrorSheet(const std::string& text) : root_(Gtk::ORIENTATION_VERTICAL), text_(text) {
  text_.get_style_context()->add_class("m3-title-medium");
  text_.set_line_wrap(true);
  text_.set_justify(Gtk::JUSTIFY_CENTER);
  // The sheet's surface draws no padding of its own.
  engine::setMargins(text_, 24);
  root_.pack_start(text_, Gtk::PACK_SHRINK);
  root_.show_all();
}

// The surface belongs to the sheet, which exists only once the content is
// shown in it; the theme colours it by its class, so a light/dark switch
// recolours the open sheet too.
void ErrorSheet::initState() {
  Gtk::Widget* surface = root_.get_parent();
  if (surface == nullptr) return;
  surface->get_style_context()->add_class(surfaceClass);
}

}  // namespace vorn
