// FolderGrantDialog: shown when the app runs in a Flatpak sandbox and the
// project folder the creator picked reached it only through the document
// portal, which did not tell where the folder lies on the host (portals
// before 1.17 cannot). The Unity editor runs on the host and needs that
// path, so the creator is told to grant the app the folder itself, with
// the command to do it.
//
//   FolderGrantDialog (AlertDialog "Project Folder Not Granted", 600 wide)
//   ├── text     why, and what to do
//   ├── content  command_ ClipboardField "command": the flatpak override
//   └── buttons  "OK"
#pragma once

#include <string>

#include "app/widgets/clipboard_field_widget.h"
#include "engine/ui/alert_dialog.h"
#include "engine/ui/modal_options.h"

namespace vorn {

class FolderGrantDialog : public engine::AlertDialog {
 public:
  FolderGrantDialog();

  // The command that grants the app a folder; PROJECT-FOLDER stands for it.
  static std::string grantCommand();
  static engine::DialogOptions options();

 private:
  ClipboardField command_;
};

}  // namespace vorn
