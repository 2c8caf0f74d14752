#include "app/screens/home_screen.h"

#include <glibmm/markup.h>
#include <pangomm/attrlist.h>

#include <algorithm>
#include <functional>

#include "app/app_version.h"
#include "app/constants.h"
#include "app/models/api/latest_version.h"
#include "engine/platform/gtk/platform.h"
#include "engine/ui/buttons.h"
#include "engine/ui/fitted_text.h"
#include "engine/ui/layout.h"

namespace vorn {
namespace {

void openPage(const std::string& url) { engine::Platform::instance().urlOpener().open(url).detach(); }

// Bold at `pixels`, optionally underlined.
Pango::AttrList textAttributes(double pixels, bool bold, bool underline = false) {
  Pango::AttrList attributes;
  auto size = Pango::Attribute::create_attr_size_absolute(static_cast<int>(pixels * PANGO_SCALE));
  attributes.insert(size);
  if (bold) {
    auto weight = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
    attributes.insert(weight);
  }
  if (underline) {
    auto line = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
    attributes.insert(line);
  }
  return attributes;
}

// Sets the style unless the label has it already; true if it changed.
bool setTextStyle(Gtk::Label& label, double pixels, bool bold, bool underline = false) {
  Pango::AttrList attributes = textAttributes(pixels, bold, underline);
  PangoAttrList* current = gtk_label_get_attributes(label.gobj());
  if (current != nullptr && pango_attr_list_equal(current, attributes.gobj())) return false;
  label.set_attributes(attributes);
  return true;
}

// How wide `label`'s text is at the given style.
int naturalWidth(Gtk::Label& label, double pixels, bool bold, bool underline = false) {
  return engine::textWidth(label, label.get_text(), textAttributes(pixels, bold, underline));
}

}  // namespace

HomeScreen::HomeScreen()
    : root_(Gtk::ORIENTATION_VERTICAL),
      centre_(Gtk::ORIENTATION_VERTICAL, 12),
      title_("Vorn Uploader"),
      slogan_("Making uploading simple"),
      terms_(Gtk::ORIENTATION_HORIZONTAL),
      termsText_("By using this app you agree to our ") {
  // The title never widens the window; it shrinks instead. The terms line is
  // scaled to fit (fitToWidth) and never cut: an ellipsis there ate the end
  // of "... agree to our ".
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  setTextStyle(title_, kTitleSize, true);
  slogan_.get_style_context()->add_class("m3-title-medium");

  noticeText_.get_style_context()->add_class("m3-tertiary-text");
  engine::setMargins(noticeText_, 16, 24);
  notice_.add(noticeText_);
  notice_.set_halign(Gtk::ALIGN_CENTER);
  notice_.setOnActivate([] { openPage(settings().siteBase + "/download"); });
  notice_.set_no_show_all(true);
  noticeText_.show();

  centre_.set_valign(Gtk::ALIGN_CENTER);
  centre_.set_vexpand(true);
  centre_.pack_start(title_, Gtk::PACK_SHRINK);
  centre_.pack_start(slogan_, Gtk::PACK_SHRINK);
  centre_.pack_start(notice_, Gtk::PACK_SHRINK);

  engine::styleLinkButton(termsButton_, "Terms of Service");
  termsButton_.signal_clicked().connect([] { openPage(settings().siteBase + "/terms-and-conditions"); });
  if (auto* label = dynamic_cast<Gtk::Label*>(termsButton_.get_child())) {
    label->set_ellipsize(Pango::ELLIPSIZE_END);
  }
  terms_.set_halign(Gtk::ALIGN_CENTER);
  terms_.set_margin_bottom(16);
  terms_.pack_start(termsText_, Gtk::PACK_SHRINK);
  terms_.pack_start(termsButton_, Gtk::PACK_SHRINK);

  root_.pack_start(centre_, Gtk::PACK_EXPAND_WIDGET);
  root_.pack_start(terms_, Gtk::PACK_SHRINK);
  // A size changed here, while GTK allocates the page, is measured again
  // before the frame is drawn (GTK itself drops that resize).
  root_.signal_size_allocate().connect([this](Gtk::Allocation& allocation) {
    for (Gtk::Label* changed : fitToWidth(allocation.get_width())) engine::measureAgainBeforePaint(*changed);
  });
  root_.show_all();
  fitToWidth(-1);
}

void HomeScreen::initState() {
  // The request sets up the HTTP session and its proxy lookup, which the
  // first frame does not need to wait for.
  versionCheck_.start(root_, [this] { tasks().spawn(checkVersion()); });
}

void HomeScreen::redraw() {
  notice_.set_visible(availableVersion_.has_value());
  if (availableVersion_) {
    const std::string text = "New version available: " + *availableVersion_;
    noticeText_.set_markup("<b>" + Glib::Markup::escape_text(text) + "</b>");
    notice_.setAccessibleName(text);
  }
}

engine::Task<void> HomeScreen::checkVersion() {
  const std::string running = co_await engine::Platform::instance().appVersion().version();
  setAppVersion(running);
  const std::optional<std::string> announced = co_await LatestVersion::fetch();
  if (!announced || *announced == running) co_return;
  availableVersion_ = *announced;
  requestRedraw();
}

std::vector<Gtk::Label*> HomeScreen::fitToWidth(int width) {
  if (fittedWidth_ == width) return {};
  fittedWidth_ = width;
  std::vector<Gtk::Label*> changed;
  auto restyle = [&changed](Gtk::Label& label, double pixels, bool bold, bool underline = false) {
    if (setTextStyle(label, pixels, bold, underline)) changed.push_back(&label);
  };
  // Before the first allocation (width -1) every text keeps its full size:
  // nothing is measured then, so the fonts are loaded once, by the layout.
  auto scaleFor = [width](const std::function<int()>& natural) {
    return width <= 0 ? 1.0 : engine::scaleToFit(natural(), width);
  };

  const double titleScale = scaleFor([this] { return naturalWidth(title_, kTitleSize, true); });
  restyle(title_, kTitleSize * titleScale, true);

  auto* buttonLabel = dynamic_cast<Gtk::Label*>(termsButton_.get_child());
  const double termsScale = scaleFor([&] {
    int termsNatural = naturalWidth(termsText_, kTermsSize, false);
    if (buttonLabel != nullptr) termsNatural += naturalWidth(*buttonLabel, kTermsSize, false, true);
    return termsNatural + 32;
  });
  restyle(termsText_, kTermsSize * termsScale, false);
  if (buttonLabel != nullptr) restyle(*buttonLabel, kTermsSize * termsScale, false, true);
  return changed;
}

}  // namespace vorn
