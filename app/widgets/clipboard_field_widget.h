// ClipboardField: a read-only labelled text field that copies a value when
// tapped, then says so in a bottom sheet ("Copied to clipboard") that stays
// until the user dismisses it.
//
//   ClipboardField (engine::TextField, vertical)
//   ├── label  the floating label ("Code", "User", "command"); a tap on it
//   │          copies too
//   └── entry  shows the controller's text in clear; selectable, not
//              editable, without a caret
//
// What is shown and what is copied are separate inputs: the page keeps the
// controller (a Gtk::EntryBuffer in its state, so the shown text survives
// rebuilds) and usually fills it with the copied text when it starts.
#pragma once

#include <gtkmm/entrybuffer.h>

#include <string>

#include "engine/ui/text_field.h"

namespace vorn {

class ClipboardField : public engine::TextField {
 public:
  // Shows the text of `controller`, copies `text`.
  ClipboardField(std::string text, Glib::RefPtr<Gtk::EntryBuffer> controller, const std::string& label);
  // Shows and copies `text`, with a controller of the field's own.
  ClipboardField(std::string text, const std::string& label);

  // What a tap copies.
  void setCopiedText(std::string text) { text_ = std::move(text); }
  const std::string& copiedText() const { return text_; }

  // What a tap does: puts the text on the clipboard and, once it took it,
  // opens the notice sheet over the page that shows the field. False when
  // the clipboard refused the text (no sheet then).
  bool copy();

 private:
  bool onPress(GdkEventButton* event);
  bool onRelease(GdkEventButton* event);

  std::string text_;
  Glib::RefPtr<Gtk::EntryBuffer> controller_;
  double pressX_ = 0;
  double pressY_ = 0;
  bool pressed_ = false;
};

}  // namespace vorn
