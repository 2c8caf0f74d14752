#include "app/widgets/options_floating_button.h"

#include "engine/ui/buttons.h"
#include "engine/ui/layout.h"

namespace vorn {
namespace {

constexpr int kClosedBoxSize = 48;
constexpr int kEdgeMargin = 16;

}  // namespace

OptionsFloatingButton::OptionsFloatingButton(const std::vector<Gtk::Widget*>& options)
    // No spacing: each floating button keeps its shadow's room around it,
    // which also parts them.
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      actions_(kActionsFadeMs),
      optionsBox_(Gtk::ORIENTATION_VERTICAL),
      icons_(kIconFadeMs) {
  // Floats at the bottom right when laid on a page's overlay.
  engine::floatAtBottomEnd(*this, kEdgeMargin);

  closedBox_.set_size_request(kClosedBoxSize, kClosedBoxSize);
  optionsBox_.set_halign(Gtk::ALIGN_CENTER);
  actions_.addChild(closedBox_, "closed");
  actions_.addChild(optionsBox_, "open");
  for (Gtk::Widget* option : options) {
    if (option != nullptr) addOption(*option);
  }

  closedIcon_.set_from_icon_name("view-more-horizontal-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  openIcon_.set_from_icon_name("window-close-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  icons_.addChild(closedIcon_, "closed");
  icons_.addChild(openIcon_, "open");
  main_.get_style_context()->add_class("m3-fab");
  main_.get_style_context()->add_class("circular");
  main_.set_relief(Gtk::RELIEF_NONE);
  main_.set_halign(Gtk::ALIGN_CENTER);
  main_.add(icons_);
  main_.signal_clicked().connect([this] { toggle(); });

  pack_start(actions_, Gtk::PACK_SHRINK);
  pack_start(main_, Gtk::PACK_SHRINK);
  show_all();
  update();
}

void OptionsFloatingButton::addOption(Gtk::Widget& option) {
  option.set_halign(Gtk::ALIGN_CENTER);
  optionsBox_.pack_start(option, Gtk::PACK_SHRINK);
  option.show();
}

void OptionsFloatingButton::styleOption(Gtk::Button& button, const std::string& iconName, const std::string& tooltip) {
  engine::styleFab(button, iconName, tooltip);
}

void OptionsFloatingButton::toggle() {
  open_ = !open_;
  update();
}

void OptionsFloatingButton::update() {
  const char* shown = open_ ? "open" : "closed";
  actions_.set_visible_child(shown);
  icons_.set_visible_child(shown);
  engine::setButtonTooltip(main_, open_ ? "Close options" : "Show options");
}

}  // namespace vorn
