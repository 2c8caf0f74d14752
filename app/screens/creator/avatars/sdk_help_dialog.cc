#include "app/screens/creator/avatars/sdk_help_dialog.h"

#include "app/screens/creator/avatars/text_colours.h"

namespace vorn {

SdkHelpDialog::SdkHelpDialog(Glib::RefPtr<Gtk::EntryBuffer> commandController)
    : engine::AlertDialog("SDK Help"),
      warning_(Gtk::ORIENTATION_HORIZONTAL, 8),
      warningText_("Ensure the Vorn SDK is installed into your unity project"),
      launch_("'Prepare SDK' will attempt to launch unity with additional settings with the selected unity version"),
      hub_(
          "If unable to open unity you can add the following to unity hub (under 'add command line arguments' of "
          "your project), do make sure to have no unity version selected when pressing 'Prepare SDK' to ensure "
          "the Vorn SDK receives commands"),
      command_(kCommand, std::move(commandController), "command") {
  warningIcon_.set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_BUTTON);
  paintIcon(warningIcon_, kWarningOrange);
  paintText(warningText_, kWarningOrange);
  warningText_.set_line_wrap(true);
  warningText_.set_xalign(0);
  warning_.pack_start(warningIcon_, Gtk::PACK_SHRINK);
  warning_.pack_start(warningText_, Gtk::PACK_SHRINK);
  warning_.show_all();

  for (Gtk::Label* text : {&launch_, &hub_}) {
    text->set_line_wrap(true);
    text->set_xalign(0);
    text->set_max_width_chars(70);
  }
  paintText(hub_, kHintGrey);

  addContent(warning_);
  addContent(launch_);
  addContent(hub_);
  addContent(command_);
}

engine::DialogOptions SdkHelpDialog::options() {
  engine::DialogOptions options;
  options.width = 600;
  return options;
}

}  // namespace vorn
