// Texts scaled down to fit a width instead of being cut with an ellipsis:
// measure the text at its full size, then draw it at that size times
// scaleToFit.
#pragma once

#include <pangomm/attrlist.h>

#include <string>

namespace Gtk {
class Widget;
}

namespace vorn::engine {

// How wide `text` is, in pixels, in `widget`'s font with `attributes`.
int textWidth(Gtk::Widget& widget, const std::string& text, const Pango::AttrList& attributes);

// The scale (1 at most) at which a text `natural` pixels wide fits `width`.
// A few pixels are left to spare, so rounding never pushes the text into
// its ellipsis; without room at all the text keeps its size.
double scaleToFit(int natural, int width);

// Has GTK measure `widget` again before the frame is drawn. For a size
// changed while GTK allocated the page (from a size-allocate handler): GTK
// drops the resize such a change queues, and the text would be drawn at its
// new size in the room measured for the old one.
void measureAgainBeforePaint(Gtk::Widget& widget);

}  // namespace vorn::engine
