// TextField: a labelled single-line text input with an error line.
//
//   TextField (Gtk::Box .m3-text-field, vertical)
//   ├── labelArea_ (Gtk::EventBox without a window of its own to draw)
//   │   └── label_ (.m3-label; hidden when the field has no label)
//   ├── entry_ (Gtk::Entry; the hint is its placeholder text)
//   └── error_ (.m3-field-error; shown only after a failed validate())
//
// The validator runs only when asked (validate(), usually through a Form),
// never while typing; its message stays until the next validate() or
// reset(). On the accessibility bus the entry is named by its label, or by
// its hint when it has no label.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

namespace vorn::engine {

class TextField : public Gtk::Box {
 public:
  // The error message for a text, or nothing when the text is valid.
  using Validator = std::function<std::optional<std::string>(const std::string& text)>;

  explicit TextField(const std::string& label = {}, const std::string& hint = {});

  void setLabel(const std::string& label);
  void setHint(const std::string& hint);
  // Hides the text, for passwords.
  void setObscured(bool obscured);
  void setReadOnly(bool readOnly);
  // An icon at the start of the entry (e.g. "mail-unread-symbolic").
  void setIcon(const std::string& iconName);
  // Tells input methods what is typed (Gtk::INPUT_PURPOSE_EMAIL, _NUMBER).
  void setInputPurpose(Gtk::InputPurpose purpose);
  void setValidator(Validator validator);

  std::string text() const;
  void setText(const std::string& text);

  // Runs the validator and shows or hides its message. True when valid.
  bool validate();
  // Empties the text and hides the message.
  void reset();
  // The message shown under the field, if any.
  std::optional<std::string> error() const;

  Gtk::Entry& entry() { return entry_; }
  // Receives the clicks on the label, for fields that act on them.
  Gtk::EventBox& labelArea() { return labelArea_; }
  // Enter pressed in the entry.
  sigc::signal<void()>& signalSubmit() { return submit_; }
  // The text changed (typed or set).
  sigc::signal<void()>& signalChanged() { return changed_; }

 private:
  void updateAccessibleName();
  void showError(const std::optional<std::string>& message);

  Gtk::EventBox labelArea_;
  Gtk::Label label_;
  Gtk::Entry entry_;
  Gtk::Label error_;
  std::string labelText_;
  std::string hintText_;
  Validator validator_;
  std::optional<std::string> errorText_;
  sigc::signal<void()> submit_;
  sigc::signal<void()> changed_;
};

}  // namespace vorn::engine
