/*
 * Builds the whole page once in the constructor, with no later updates.
 */
#include "app/screens/coming_soon_screen.h"

namespace vorn {

ComingSoonScreen::ComingSoonScreen(const std::string& title, const std::string& text)
    : root_(Gtk::ORIENTATION_VERTICAL), appBar_(title), text_(text) {
  text_.set_line_wrap(true);
  text_.set_justify(Gtk::JUSTIFY_CENTER);
  // Caps the natural width, so long text wraps instead of widening the page.
  text_.set_max_width_chars(60);
  text_.set_vexpand(true);
  root_.pack_start(appBar_, Gtk::PACK_SHRINK);
  root_.pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  root_.show_all();
}

}  // namespace vorn
