// AlertDialog: a simple dialog with a title, a text and a row of buttons.
//
//   root_ (Gtk::Box, vertical)
//   ├── title_ (.m3-title-large; hidden without a title)
//   ├── text_ (.m3-body, wraps; hidden without a text)
//   ├── content_ (extra widgets of the opener, e.g. a copy field)
//   └── buttons_ (right-aligned row, in the order added)
//
// Shown with Navigator::showDialog. A button without an action just closes
// the dialog; a button with one runs it and leaves closing to it.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/dialog_content.h"

namespace vorn::engine {

class AlertDialog : public DialogContent {
 public:
  enum class ButtonStyle { text, elevated, filled };

  explicit AlertDialog(const std::string& title = {}, const std::string& text = {});

  Gtk::Widget& widget() override { return root_; }

  Gtk::Button& addButton(const std::string& label, std::function<void()> action = {},
                         ButtonStyle style = ButtonStyle::text);
  // Extra content below the text; the widget must outlive the dialog.
  void addContent(Gtk::Widget& widget);
  // Buttons share the row's width equally instead of sitting at its end.
  void setButtonsFillRow(bool fill);

  Gtk::Label& titleLabel() { return title_; }
  Gtk::Label& textLabel() { return text_; }

 private:
  Gtk::Box root_;
  Gtk::Label title_;
  Gtk::Label text_;
  Gtk::Box content_;
  Gtk::Box buttons_;
  std::vector<std::unique_ptr<Gtk::Button>> buttonList_;
};

}  // namespace vorn::engine
