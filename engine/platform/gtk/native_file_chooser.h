// NativeFileChooser: FileChooser on GtkFileChooserNative, which uses the
// desktop portal's dialog where there is one and GTK's own otherwise. The
// dialog is modal to the active window. Destroying the awaiting task closes
// the dialog.
#pragma once

#include "engine/platform/file_chooser.h"

namespace vorn::engine {

class NativeFileChooser : public FileChooser {
 public:
  Task<std::optional<std::string>> chooseDirectory(std::string title) override;
  Task<std::optional<std::string>> chooseFile(std::string title, std::vector<std::string> extensions) override;
};

}  // namespace vorn::engine
