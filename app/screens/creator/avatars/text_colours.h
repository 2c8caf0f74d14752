// The colours of the creator pages' notices: orange warnings and grey
// hints, given to labels and icons as the theme's style classes, so they
// follow light and dark at tones that stay readable on the page.
#pragma once

#include <gtkmm/image.h>
#include <gtkmm/label.h>

namespace vorn {

inline constexpr const char* kWarningOrange = "m3-warning-text";
inline constexpr const char* kHintGrey = "m3-hint-text";

// Gives a label the colour of a style class (none keeps the theme's text
// colour), optionally with a size in pixels and bold weight.
void paintText(Gtk::Label& label, const char* colourClass, int sizePixels = 0, bool bold = false);
// Draws a symbolic icon in the colour of a style class.
void paintIcon(Gtk::Image& icon, const char* colourClass);

}  // namespace vorn
