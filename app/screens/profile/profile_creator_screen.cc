#include "app/screens/profile/profile_creator_screen.h"

#include <atkmm/object.h>
#include <gtkmm/window.h>
#include <pangomm/attrlist.h>

#include <exception>
#include <utility>

#include "app/constants.h"
#include "app/models/api/user.h"
#include "engine/platform/platform.h"
#include "engine/ui/alert_dialog.h"
#include "engine/ui/buttons.h"
#include "engine/ui/layout.h"
#include "engine/ui/modal_options.h"
#include "engine/ui/navigator.h"

namespace vorn {
namespace {

constexpr gunichar kHiddenKeyCharacter = 0x2022;  // "•"

// A status line of the details: font size 16, in a colour of its own when
// one is given (as 8-bit RGB).
void setStatusText(Gtk::Label& label, const std::string& text, std::optional<guint32> rgb = std::nullopt) {
  Pango::AttrList attributes;
  auto size = Pango::Attribute::create_attr_size_absolute(16 * PANGO_SCALE);
  attributes.insert(size);
  if (rgb) {
    auto channel = [&](int shift) { return static_cast<guint16>(((*rgb >> shift) & 0xFF) * 257); };
    auto colour = Pango::Attribute::create_attr_foreground(channel(16), channel(8), channel(0));
    attributes.insert(colour);
  }
  label.set_text(text);
  label.set_attributes(attributes);
}

// Waits for an update that the page started and tells the page, if it is
// still there. Detached, so that leaving the page never cancels a save.
engine::Task<void> reportUpdate(engine::Task<bool> update, std::weak_ptr<std::function<void(bool)>> listener) {
  bool saved = false;
  try {
    saved = co_await std::move(update);
  } catch (const std::exception&) {
    // A failed request is an unsaved change, reported as such below.
  }
  if (auto report = listener.lock()) (*report)(saved);
}

}  // namespace

ProfileCreatorScreen::ProfileCreatorScreen()
    : column_(Gtk::ORIENTATION_VERTICAL),
      appBar_("Creator Login"),
      login_(tasks(), [this](std::string username, std::string password) {
        return signIn(std::move(username), std::move(password));
      }),
      details_(Gtk::ORIENTATION_VERTICAL, 12),
      username_("Username"),
      email_("Email"),
      apiKey_("Api key"),
      gumroad_("Gumroad"),
      shopify_("Shopify"),
      chargeRow_(Gtk::ORIENTATION_HORIZONTAL),
      chargeLabel_("Auto Charge") {
  licence_.set_halign(Gtk::ALIGN_START);
  registered_.set_halign(Gtk::ALIGN_START);

  apiKey_.setReadOnly(true);
  apiKey_.entry().set_invisible_char(kHiddenKeyCharacter);
  apiKey_.entry().signal_button_press_event().connect(
      [this](GdkEventButton*) {
        setKeyRevealed(true);
        return false;
      },
      false);
  // Enter is the keyboard's click on the field.
  apiKey_.signalSubmit().connect([this] { setKeyRevealed(true); });
  apiKey_.entry().signal_focus_out_event().connect([this](GdkEventFocus*) {
    setKeyRevealed(false);
    return false;
  });
  root_.signal_hierarchy_changed().connect([this](Gtk::Widget*) { watchClicksOutsideKey(); });

  chargeLabel_.set_halign(Gtk::ALIGN_START);
  charge_.set_halign(Gtk::ALIGN_END);
  charge_.set_valign(Gtk::ALIGN_CENTER);
  charge_.get_accessible()->set_name(chargeLabel_.get_text());
  charge_.property_active().signal_changed().connect([this] {
    if (charge_.get_active() == userProvider().charge) return;
    // Kept in User without an announcement; saving sends it.
    userProvider().charge = charge_.get_active();
    requestRedraw();
  });
  chargeRow_.pack_start(chargeLabel_, Gtk::PACK_EXPAND_WIDGET);
  chargeRow_.pack_end(charge_, Gtk::PACK_SHRINK);
  chargeRow_.set_margin_top(16);

  engine::styleElevatedButton(gumroadProducts_, "View Gumroad products");
  gumroadProducts_.signal_clicked().connect(
      [] { engine::Platform::instance().urlOpener().open(gumroadProductsUrl()).detach(); });
  engine::styleElevatedButton(logout_, "Logout");
  logout_.set_margin_top(16);
  // Not waited for: the page follows User's announcement.
  logout_.signal_clicked().connect([] { userProvider().logout().detach(); });

  gumroad_.set_margin_top(16);
  details_.set_size_request(500, -1);
  details_.set_halign(Gtk::ALIGN_CENTER);
  details_.set_valign(Gtk::ALIGN_CENTER);
  details_.set_margin_top(24);
  details_.set_margin_bottom(96);  // room for the floating button
  for (Gtk::Widget* item : std::initializer_list<Gtk::Widget*>{&licence_, &registered_, &username_, &email_, &apiKey_,
                                                               &gumroad_, &shopify_, &chargeRow_, &gumroadProducts_,
                                                               &logout_}) {
    details_.pack_start(*item, Gtk::PACK_SHRINK);
  }
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(details_);

  views_.add(login_, "login");
  views_.add(scroller_, "details");
  views_.set_vexpand(true);
  column_.pack_start(appBar_, Gtk::PACK_SHRINK);
  column_.pack_start(views_, Gtk::PACK_EXPAND_WIDGET);

  engine::styleFab(save_, "document-save-symbolic", "Save");
  engine::floatAtBottomEnd(save_);
  save_.signal_clicked().connect([this] { save(); });
  save_.set_no_show_all(true);

  root_.add(column_);
  root_.add_overlay(save_);
  root_.show_all();
}

std::string ProfileCreatorScreen::gumroadProductsUrl() {
  const Settings& s = settings();
  return s.gumroadAuthorizeUrl + "?client_id=" + s.gumroadClientId + "&redirect_uri=" + s.apiBase +
         "/oauth/gumroad&scope=view_profile";
}

void ProfileCreatorScreen::initState() {
  saveListener_ = std::make_shared<std::function<void(bool)>>([this](bool saved) {
    if (mounted()) showSaveOutcome(saved);
  });
  fillEditors();
  userSubscription_ = userProvider().observe([this] { requestRedraw(); });
}

void ProfileCreatorScreen::dispose() {
  saveListener_.reset();
  if (outsideClicks_) outsideClicks_.reset();
}

void ProfileCreatorScreen::fillEditors() {
  const User& user = userProvider();
  apiKey_.setText(user.apiKey);
  username_.setText(user.username);
  email_.setText(user.email);
  gumroad_.setText(user.gumroad);
  shopify_.setText(user.shopify);
}

void ProfileCreatorScreen::redraw() {
  const bool loggedIn = userProvider().loggedIn;
  // The form forgets what was typed once the view changes: it starts empty
  // after a sign-out, and keeps no password while the account is signed in.
  if (loggedIn != showingDetails_) login_.reset();
  showingDetails_ = loggedIn;
  if (loggedIn) creatorInfo();
  views_.set_visible_child(loggedIn ? static_cast<Gtk::Widget&>(scroller_) : login_);
  save_.set_visible(loggedIn);
}

void ProfileCreatorScreen::creatorInfo() {
  const User& user = userProvider();
  if (user.active) {
    setStatusText(licence_, "Active License", 0x4CAF50);
  } else {
    setStatusText(licence_, "Inactive", 0xF44336);
  }
  setStatusText(registered_, "Registered: " + user.created);
  if (charge_.get_active() != user.charge) charge_.set_active(user.charge);
  Gtk::Entry& key = apiKey_.entry();
  key.set_visibility(keyRevealed_);
  // A hidden key cannot be copied (GTK refuses to copy hidden text); drop
  // any selection made while it was shown.
  if (!keyRevealed_) key.select_region(0, 0);
}

void ProfileCreatorScreen::setKeyRevealed(bool revealed) {
  if (keyRevealed_ == revealed) return;
  keyRevealed_ = revealed;
  requestRedraw();
}

void ProfileCreatorScreen::watchClicksOutsideKey() {
  auto* window = dynamic_cast<Gtk::Window*>(root_.get_toplevel());
  if (window == nullptr || (outsideClicks_ && outsideClicks_->get_widget() == window)) return;
  // Seen in the capture phase, before the widget under the pointer takes
  // the click (buttons and cards would otherwise keep it to themselves).
  outsideClicks_ = Gtk::GestureMultiPress::create(*window);
  outsideClicks_->set_propagation_phase(Gtk::PHASE_CAPTURE);
  outsideClicks_->set_button(0);
  outsideClicks_->signal_pressed().connect([this, window](int, double x, double y) {
    if (!keyRevealed_ || !mounted()) return;
    Gtk::Entry& key = apiKey_.entry();
    int keyX = 0;
    int keyY = 0;
    const bool placed = window->translate_coordinates(key, static_cast<int>(x), static_cast<int>(y), keyX, keyY);
    const bool inside = placed && key.get_mapped() && keyX >= 0 && keyY >= 0 && keyX < key.get_allocated_width() &&
                        keyY < key.get_allocated_height();
    if (!inside) setKeyRevealed(false);
  });
}

engine::Task<std::optional<std::string>> ProfileCreatorScreen::signIn(std::string username, std::string password) {
  const int status = co_await userProvider().login(std::move(username), std::move(password));
  if (status == 200) {
    fillEditors();
    co_return std::nullopt;
  }
  if (status == 401) co_return "Incorrect Username and/or Password";
  co_return "Something went wrong";
}

// The update is not waited for: the page stays usable, and the sheet tells
// the outcome once the service has answered. Empty fields are not sent, so
// clearing one keeps the account's value.
void ProfileCreatorScreen::save() {
  User& user = userProvider();
  reportUpdate(user.update(username_.text(), email_.text(), gumroad_.text(), shopify_.text(), user.charge),
               saveListener_)
      .detach();
}

void ProfileCreatorScreen::showSaveOutcome(bool saved) {
  if (navigator() == nullptr) return;
  engine::BottomSheetOptions options;
  options.closeOnTap = true;
  options.height = 60;
  navigator()->showBottomSheet(std::make_unique<engine::AlertDialog>("", saved ? "Saved" : "Could not save your changes"),
                               options);
}

}  // namespace vorn
