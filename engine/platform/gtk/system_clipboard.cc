#include "engine/platform/gtk/system_clipboard.h"

#include <gtk/gtk.h>

#include <utility>

namespace vorn::engine {

void SystemClipboard::setText(std::string text) {
  // Without a display there is no clipboard to offer the text to.
  if (GdkDisplay* display = gdk_display_get_default()) {
    GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
  }
  lastText_ = std::move(text);
}

}  // namespace vorn::engine
