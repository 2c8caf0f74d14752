#include "engine/ui/alert_dialog.h"

#include "engine/ui/buttons.h"

namespace vorn::engine {

AlertDialog::AlertDialog(const std::string& title, const std::string& text)
    : root_(Gtk::ORIENTATION_VERTICAL, 16),
      content_(Gtk::ORIENTATION_VERTICAL, 8),
      buttons_(Gtk::ORIENTATION_HORIZONTAL, 8) {
  title_.set_text(title);
  title_.get_style_context()->add_class("m3-title-large");
  title_.set_halign(Gtk::ALIGN_START);
  title_.set_line_wrap(true);
  title_.set_xalign(0);
  text_.set_text(text);
  text_.get_style_context()->add_class("m3-body");
  text_.set_halign(Gtk::ALIGN_START);
  text_.set_line_wrap(true);
  text_.set_xalign(0);
  text_.set_max_width_chars(60);
  buttons_.set_halign(Gtk::ALIGN_END);
  root_.set_border_width(24);
  root_.pack_start(title_, Gtk::PACK_SHRINK);
  root_.pack_start(text_, Gtk::PACK_SHRINK);
  root_.pack_start(content_, Gtk::PACK_SHRINK);
  root_.pack_start(buttons_, Gtk::PACK_SHRINK);
  title_.set_visible(!title.empty());
  text_.set_visible(!text.empty());
  content_.show();
  buttons_.show();
  title_.set_no_show_all(true);
  text_.set_no_show_all(true);
}

Gtk::Button& AlertDialog::addButton(const std::string& label, std::function<void()> action, ButtonStyle style) {
  auto button = std::make_unique<Gtk::Button>();
  switch (style) {
    case ButtonStyle::text:
      styleTextButton(*button, label);
      break;
    case ButtonStyle::elevated:
      styleElevatedButton(*button, label);
      break;
    case ButtonStyle::filled:
      styleFilledButton(*button, label);
      break;
  }
  button->signal_clicked().connect([this, action = std::move(action)] {
    if (action) {
      action();
    } else {
      close();
    }
  });
  buttons_.pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
  button->show();
  buttonList_.push_back(std::move(button));
  return *buttonList_.back();
}

void AlertDialog::addContent(Gtk::Widget& widget) {
  content_.pack_start(widget, Gtk::PACK_SHRINK);
  widget.show();
}

void AlertDialog::setButtonsFillRow(bool fill) {
  buttons_.set_halign(fill ? Gtk::ALIGN_FILL : Gtk::ALIGN_END);
  buttons_.set_homogeneous(fill);
}

}  // namespace vorn::engine
