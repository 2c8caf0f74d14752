#include "app/screens/link_upload_screen.h"

#include <utility>

namespace vorn {

LinkUploadScreen::LinkUploadScreen(std::string code)
    : code_(std::move(code)), box_(Gtk::ORIENTATION_VERTICAL), codeLabel_("Code: " + code_) {
  codeLabel_.set_vexpand(true);
  codeLabel_.set_selectable(true);
  box_.pack_start(appBar_, Gtk::PACK_SHRINK);
  box_.pack_start(codeLabel_, Gtk::PACK_EXPAND_WIDGET);
  box_.show_all();
}

}  // namespace vorn
