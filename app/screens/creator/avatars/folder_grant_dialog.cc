#include "app/screens/creator/avatars/folder_grant_dialog.h"

#include "vorn/build_settings.h"

namespace vorn {

FolderGrantDialog::FolderGrantDialog()
    : engine::AlertDialog("Project Folder Not Granted",
                          "The Unity editor runs outside the app's sandbox and cannot open a folder that was only "
                          "lent to the app. Grant the app your Unity projects' folder: run this command in a "
                          "terminal with PROJECT-FOLDER replaced by that folder's path, restart the app and choose "
                          "the project again."),
      command_(grantCommand(), "command") {
  textLabel().set_max_width_chars(70);
  addContent(command_);
  addButton("OK");
}

std::string FolderGrantDialog::grantCommand() {
  std::string command = "flatpak override --user --filesystem=PROJECT-FOLDER ";
  command.append(build::kApplicationId);
  return command;
}

engine::DialogOptions FolderGrantDialog::options() {
  engine::DialogOptions options;
  options.width = 600;
  return options;
}

}  // namespace vorn
