// SdkHelpDialog: how to work with the Unity editor when the page cannot
// start it: the command-line option to give the project in Unity Hub, with
// a field that copies it.
//
//   SdkHelpDialog (AlertDialog "SDK Help", 600 wide)
//   └── content
//       ├── warning_ (orange icon and orange text)
//       ├── launch_  what "Prepare SDK" does
//       ├── hub_     (grey) the Unity Hub route, with no version selected
//       └── command_ ClipboardField "command": "-batchmode", shown from the
//                    page's controller
//
// It closes like any dialog, by a tap outside it (or Escape).
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entrybuffer.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "app/widgets/clipboard_field_widget.h"
#include "engine/ui/alert_dialog.h"
#include "engine/ui/modal_options.h"

namespace vorn {

class SdkHelpDialog : public engine::AlertDialog {
 public:
  static constexpr const char* kCommand = "-batchmode";

  explicit SdkHelpDialog(Glib::RefPtr<Gtk::EntryBuffer> commandController);

  static engine::DialogOptions options();

 private:
  Gtk::Box warning_;
  Gtk::Image warningIcon_;
  Gtk::Label warningText_;
  Gtk::Label launch_;
  Gtk::Label hub_;
  ClipboardField command_;
};

}  // namespace vorn
