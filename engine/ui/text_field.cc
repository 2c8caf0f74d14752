/*
 * Combines a label, an entry and an error line, and passes the entry's activate and changed
 * signals on through submit_ and changed_. validate() and reset() both go through showError(), so
 * the stored message, the visible line and the error styling change together. The label, or the
 * hint when there is no label, becomes the entry's accessible name.
 */
#include "engine/ui/text_field.h"

#include <atkmm/object.h>

namespace vorn::engine {

TextField::TextField(const std::string& label, const std::string& hint) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4) {
  get_style_context()->add_class("m3-text-field");
  label_.get_style_context()->add_class("m3-label");
  label_.set_halign(Gtk::ALIGN_START);
  // Keeps a show_all() on a parent from revealing an empty label; the error line is guarded the
  // same way.
  label_.set_no_show_all(true);
  error_.get_style_context()->add_class("m3-field-error");
  error_.set_halign(Gtk::ALIGN_START);
  error_.set_line_wrap(true);
  error_.set_xalign(0);
  error_.set_no_show_all(true);
  entry_.set_hexpand(true);
  entry_.set_activates_default(false);
  labelArea_.set_visible_window(false);
  labelArea_.add(label_);
  labelArea_.set_no_show_all(true);
  pack_start(labelArea_, Gtk::PACK_SHRINK);
  pack_start(entry_, Gtk::PACK_SHRINK);
  pack_start(error_, Gtk::PACK_SHRINK);
  entry_.show();
  entry_.signal_activate().connect([this] { submit_.emit(); });
  entry_.signal_changed().connect([this] { changed_.emit(); });
  // The accessible name settles with the second call: an empty label and the hint "Search" give
  // "Search".
  setLabel(label);
  setHint(hint);
}

void TextField::setLabel(const std::string& label) {
  labelText_ = label;
  label_.set_text(label);
  label_.set_visible(!label.empty());
  // The area is hidden along with its label, since a visible child would still cost the box its 4
  // pixels of spacing.
  labelArea_.set_visible(!label.empty());
  // The label names the entry for screen readers too.
  if (!label.empty()) label_.set_mnemonic_widget(entry_);
  updateAccessibleName();
}

void TextField::setHint(const std::string& hint) {
  hintText_ = hint;
  entry_.set_placeholder_text(hint);
  updateAccessibleName();
}

void TextField::setObscured(bool obscured) {
  entry_.set_visibility(!obscured);
  // Showing the text again resets the purpose to free form, so a purpose chosen with
  // setInputPurpose() has to be set after this call.
  entry_.set_input_purpose(obscured ? Gtk::INPUT_PURPOSE_PASSWORD : Gtk::INPUT_PURPOSE_FREE_FORM);
}

void TextField::setReadOnly(bool readOnly) {
  entry_.set_editable(!readOnly);
  // The theme hides the caret of a field that cannot be typed into.
  if (readOnly) {
    entry_.get_style_context()->add_class("m3-read-only");
  } else {
    entry_.get_style_context()->remove_class("m3-read-only");
  }
}

void TextField::setIcon(const std::string& iconName) {
  if (iconName.empty()) {
    entry_.unset_icon(Gtk::ENTRY_ICON_PRIMARY);
  } else {
    entry_.set_icon_from_icon_name(iconName, Gtk::ENTRY_ICON_PRIMARY);
  }
}

void TextField::setInputPurpose(Gtk::InputPurpose purpose) { entry_.set_input_purpose(purpose); }

void TextField::setValidator(Validator validator) { validator_ = std::move(validator); }

std::string TextField::text() const { return entry_.get_text(); }

// A change made from code reaches changed_ just as typing does. An error on display stays until
// validate(), reset() or showError() runs.
void TextField::setText(const std::string& text) { entry_.set_text(text); }

bool TextField::validate() {
  std::optional<std::string> message;
  // Without a validator the message stays empty, so the field passes and an earlier error is
  // cleared. A validator that returns an empty string still fails the field, because the presence
  // of a message decides.
  if (validator_) message = validator_(text());
  showError(message);
  return !message.has_value();
}

void TextField::reset() {
  // Clearing the text may run changed_ handlers, so the error is cleared afterwards and one they
  // raise does not remain.
  entry_.set_text("");
  showError(std::nullopt);
}

std::optional<std::string> TextField::error() const { return errorText_; }

void TextField::showError(const std::optional<std::string>& message) {
  errorText_ = message;
  error_.set_text(message.value_or(""));
  error_.set_visible(message.has_value());
  // The theme outlines the entry of a field in error in the error colour.
  if (message) {
    get_style_context()->add_class("m3-has-error");
    entry_.get_style_context()->add_class("error");
  } else {
    get_style_context()->remove_class("m3-has-error");
    entry_.get_style_context()->remove_class("error");
  }
}

void TextField::updateAccessibleName() {
  const std::string& name = labelText_.empty() ? hintText_ : labelText_;
  entry_.get_accessible()->set_name(name);
}

}  // namespace vorn::engine
