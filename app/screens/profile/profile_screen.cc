/*
 * Sets up both cards through one shared routine and gives each a factory for its page, so an
 * account page is built when its card is activated, not along with this screen.
 */
#include "app/screens/profile/profile_screen.h"

#include <utility>

#include "app/screens/profile/profile_creator_screen.h"
#include "app/screens/profile/profile_user_screen.h"
#include "engine/ui/navigator.h"

namespace vorn {

ProfileScreen::ProfileScreen() : row_(Gtk::ORIENTATION_HORIZONTAL) {
  // Both cards get half of the row, however long their labels are.
  row_.set_homogeneous(true);
  row_.set_valign(Gtk::ALIGN_CENTER);
  option(vrc_, "document-send-symbolic", "VRC Login", [] { return std::make_unique<ProfileUserScreen>(); });
  option(creator_, "document-edit-symbolic", "Creator Login", [] { return std::make_unique<ProfileCreatorScreen>(); });
  // Comes after both option() calls, since show_all reaches only children already packed.
  row_.show_all();
}

void ProfileScreen::option(Option& option, const std::string& iconName, const std::string& label,
                           std::function<std::unique_ptr<engine::Page>()> page) {
  option.icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_DIALOG);
  // Takes precedence over the dialog size given above.
  option.icon.set_pixel_size(128);
  option.label.set_text(label);
  option.label.get_style_context()->add_class("m3-title-medium");
  option.column.set_border_width(24);
  option.column.pack_start(option.icon, Gtk::PACK_SHRINK);
  option.column.pack_start(option.label, Gtk::PACK_SHRINK);
  option.card.add(option.column);
  option.card.set_halign(Gtk::ALIGN_CENTER);
  option.card.setAccessibleName(label);
  option.card.setOnActivate([this, page = std::move(page)] {
    // The factory runs on every activation, so a reopened page starts afresh; without a root
    // navigator no page is built.
    if (engine::Navigator* root = engine::Navigator::root()) root->push(page());
  });
  row_.pack_start(option.card, Gtk::PACK_EXPAND_PADDING);
}

}  // namespace vorn
