#include "engine/platform/gtk/native_file_chooser.h"

#include <gtkmm.h>

#include <cctype>

#include "engine/platform/gtk/native_dialog_response.h"

namespace vorn::engine {
namespace {

// The window the dialog belongs to: the one the user is working in.
Gtk::Window* activeWindow() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (window->is_active()) return window;
  }
  return nullptr;
}

Glib::RefPtr<Gtk::FileChooserNative> makeDialog(const std::string& title, Gtk::FileChooserAction action) {
  Gtk::Window* parent = activeWindow();
  Glib::RefPtr<Gtk::FileChooserNative> dialog = parent != nullptr
                                                    ? Gtk::FileChooserNative::create(title, *parent, action)
                                                    : Gtk::FileChooserNative::create(title, action);
  dialog->set_modal(true);
  dialog->set_local_only(true);
  dialog->set_select_multiple(false);
  return dialog;
}

// "png" -> "*.[pP][nN][gG]": GTK's patterns tell case apart, extensions
// on disk often do not.
std::string caseBlindPattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(byte));
      pattern += static_cast<char>(std::toupper(byte));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      pattern += '\\';
      pattern += c;
    } else {
      pattern += c;
    }
  }
  return pattern;
}

Task<std::optional<std::string>> choose(Glib::RefPtr<Gtk::FileChooserNative> dialog) {
  int response = co_await NativeDialogResponse(dialog);
  if (response != Gtk::RESPONSE_ACCEPT) co_return std::nullopt;
  std::string path = dialog->get_filename();
  if (path.empty()) co_return std::nullopt;
  co_return path;
}

}  // namespace

Task<std::optional<std::string>> NativeFileChooser::chooseDirectory(std::string title) {
  co_return co_await choose(makeDialog(title, Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER));
}

Task<std::optional<std::string>> NativeFileChooser::chooseFile(std::string title, std::vector<std::string> extensions) {
  Glib::RefPtr<Gtk::FileChooserNative> dialog = makeDialog(title, Gtk::FILE_CHOOSER_ACTION_OPEN);
  if (!extensions.empty()) {
    Glib::RefPtr<Gtk::FileFilter> filter = Gtk::FileFilter::create();
    std::string name;
    for (const std::string& extension : extensions) {
      filter->add_pattern(caseBlindPattern(extension));
      name += (name.empty() ? "*." : ", *.") + extension;
    }
    filter->set_name(name);
    dialog->add_filter(filter);
  }
  co_return co_await choose(dialog);
}

}  // namespace vorn::engine
