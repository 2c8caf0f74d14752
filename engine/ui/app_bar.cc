#include "engine/ui/app_bar.h"

#include <pangomm/attrlist.h>

#include "engine/ui/buttons.h"
#include "engine/ui/fitted_text.h"
#include "engine/ui/navigator.h"

namespace vorn::engine {
namespace {

// The size of .m3-title-large, the title's size before it is scaled down.
constexpr double kTitleSize = 22;

Pango::AttrList sizeAttributes(double pixels) {
  Pango::AttrList attributes;
  auto size = Pango::Attribute::create_attr_size_absolute(static_cast<int>(pixels * PANGO_SCALE));
  attributes.insert(size);
  return attributes;
}

}  // namespace

AppBar::AppBar(const std::string& title)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), actions_(Gtk::ORIENTATION_HORIZONTAL, 4) {
  get_style_context()->add_class("m3-app-bar");
  styleIconButton(leading_, "go-previous-symbolic", "Back");
  leading_.set_no_show_all(true);
  leading_.set_valign(Gtk::ALIGN_CENTER);
  leading_.signal_clicked().connect(sigc::mem_fun(*this, &AppBar::onLeadingClicked));
  title_.get_style_context()->add_class("m3-title-large");
  title_.set_halign(Gtk::ALIGN_START);
  title_.set_hexpand(true);
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  title_.set_xalign(0);
  actions_.set_valign(Gtk::ALIGN_CENTER);
  pack_start(leading_, Gtk::PACK_SHRINK);
  pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  pack_end(actions_, Gtk::PACK_SHRINK);
  title_.show();
  actions_.show();
  setTitle(title);
}

void AppBar::setTitle(const std::string& title) {
  if (title == title_.get_text()) return;
  title_.set_text(title);
  if (!scalesTitle_) return;
  fittedWidth_ = -1;
  fitTitle(title_.get_allocated_width());
}

void AppBar::scaleTitleToFit() {
  if (scalesTitle_) return;
  scalesTitle_ = true;
  // The title fills the bar's free width, so its allocation is the room to
  // fit; it never widens the window.
  title_.set_halign(Gtk::ALIGN_FILL);
  title_.signal_size_allocate().connect([this](Gtk::Allocation& allocation) { fitTitle(allocation.get_width()); });
  fitTitle(title_.get_allocated_width());
}

void AppBar::fitTitle(int width) {
  if (width <= 1 || width == fittedWidth_) return;
  fittedWidth_ = width;
  const double scale = scaleToFit(textWidth(title_, title_.get_text(), sizeAttributes(kTitleSize)), width);
  Pango::AttrList scaled = sizeAttributes(kTitleSize * scale);
  title_.set_attributes(scaled);
}

void AppBar::setLeading(Leading leading) {
  leadingMode_ = leading;
  updateLeading();
}

void AppBar::setOnLeading(std::function<void()> action) { onLeading_ = std::move(action); }

void AppBar::addAction(Gtk::Widget& action) {
  actions_.pack_start(action, Gtk::PACK_SHRINK);
  action.show();
}

void AppBar::on_map() {
  // The route is known only once the bar is inside a navigator.
  updateLeading();
  Gtk::Box::on_map();
}

void AppBar::updateLeading() {
  Leading shown = leadingMode_;
  if (shown == Leading::automatic) {
    auto place = Navigator::placeOf(*this);
    if (!place || place->index == 0) {
      shown = Leading::none;
    } else {
      shown = place->fullscreenDialog ? Leading::close : Leading::back;
    }
  }
  if (shown == Leading::close) {
    setButtonIcon(leading_, "window-close-symbolic");
    setButtonTooltip(leading_, "Close");
  } else if (shown == Leading::back) {
    setButtonIcon(leading_, "go-previous-symbolic");
    setButtonTooltip(leading_, "Back");
  }
  leading_.set_visible(shown != Leading::none);
}

void AppBar::onLeadingClicked() {
  if (onLeading_) {
    onLeading_();
    return;
  }
  if (Navigator* navigator = Navigator::of(*this)) navigator->maybePop();
}

}  // namespace vorn::engine
