#include "app/screens/profile/profile_creator_screen.h"

#include <atkmm/object.h>
#include <gtkmm/window.h>
#include <pangomm/attrlist.h>

#include <exception>
#include <utility>

#include "app/constants.h"
#include "app/models/api/user.h"
#include "app/widgets/session_only_notice.h"
#include "engine/platform/gtk/platform.h"
#include "engine/ui/alert_dialog.h"
#include "engine/ui/buttons.h"
#include "engine/ui/layout.h"
#include "engine/ui/modal_options.h"
#include "engine/ui/navigator.h"

namespace vorn {
namespace {

constexpr gunichar kHiddenKeyCharacter = 0x2022;  // "•"

constexpr const char* kStatusClasses[] = {"m3-success-text", "m3-danger-text"};

// A status line of the details: font size 16, in the colour of a theme
// class when one is given (green or red at tones readable on the page).
void setStatusText(Gtk::Label& label, const std::string& text, const char* colourClass = nullptr) {
  Pango::AttrList attributes;
  auto size = Pango::Attribute::create_attr_size_absolute(16 * PANGO_SCALE);
  attributes.insert(size);
  auto style = label.get_style_context();
  for (const char* statusClass : kStatusClasses) style->remove_class(statusClass);
  if (colourClass != nullptr) style->add_class(colourClass);
  label.set_text(text);
  label.set_attributes(attributes);
}

}  // namespace

ProfileCreatorScreen::ProfileCreatorScreen()
    : column_(Gtk::ORIENTATION_VERTICAL),
      appBar_("Creator Login"),
      login_(tasks(), [this](std::string username,
                             std::string password) { return signIn(std::move(username), std::move(password)); }),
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
  details_.set_margin_bottom(engine::kFloatingButtonClearance);  // room for the floating button
  for (Gtk::Widget* item :
       std::initializer_list<Gtk::Widget*>{&licence_, &registered_, &username_, &email_, &apiKey_, &gumroad_, &shopify_,
                                           &chargeRow_, &gumroadProducts_, &logout_}) {
    details_.pack_start(*item, Gtk::PACK_SHRINK);
  }
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(details_);

  views_.add(login_, "login");
  views_.add(scroller_, "details");
  views_.set_vexpand(true);
  column_.pack_start(appBar_, Gtk::PACK_SHRINK);
  column_.pack_start(views_, Gtk::PACK_EXPAND_WIDGET);

  engine::styleFab(save_, "media-floppy-symbolic", "Save");
  engine::floatAtBottomEnd(save_);
  save_.signal_clicked().connect([this] { save(); });
  // Enter in an editable line saves, as the button does.
  for (engine::TextField* field : {&username_, &email_, &gumroad_, &shopify_}) {
    field->signalSubmit().connect([this] { save(); });
  }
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
  fillEditors();
  userSubscription_ = userProvider().observe([this] { requestRedraw(); });
}

void ProfileCreatorScreen::dispose() {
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
  const bool viewChanges = loggedIn != showingDetails_;
  if (viewChanges) login_.reset();
  showingDetails_ = loggedIn;
  if (loggedIn) creatorInfo();
  views_.set_visible_child(loggedIn ? static_cast<Gtk::Widget&>(scroller_) : login_);
  // The stack hands the keyboard on to the first field of the details, and
  // a field taking the focus selects its whole text: a single key press
  // would then replace the user name. The caret goes to its end instead.
  if (viewChanges && username_.entry().is_focus()) username_.entry().set_position(-1);
  save_.set_visible(loggedIn);
  // The sign-in happened here: this page tells, once, that it is not kept.
  if (loggedIn && navigator() != nullptr && userProvider().takeSessionOnlyNotice()) {
    showSessionOnlyNotice(*navigator());
  }
}

void ProfileCreatorScreen::creatorInfo() {
  const User& user = userProvider();
  if (user.active) {
    setStatusText(licence_, "Active License", "m3-success-text");
  } else {
    setStatusText(licence_, "Inactive", "m3-danger-text");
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
  keepConnection(outsideClicks_->signal_pressed().connect([this, window](int, double x, double y) {
    if (!keyRevealed_) return;
    Gtk::Entry& key = apiKey_.entry();
    int keyX = 0;
    int keyY = 0;
    const bool placed = window->translate_coordinates(key, static_cast<int>(x), static_cast<int>(y), keyX, keyY);
    const bool inside = placed && key.get_mapped() && keyX >= 0 && keyY >= 0 && keyX < key.get_allocated_width() &&
                        keyY < key.get_allocated_height();
    if (!inside) setKeyRevealed(false);
  }));
}

engine::Task<std::optional<std::string>> ProfileCreatorScreen::signIn(std::string username, std::string password) {
  // The sign-in completes (session stored, account announced) even if the
  // page is left first; only the refilling of the editors is the page's.
  const int status = co_await engine::startOperation(userProvider().login(std::move(username), std::move(password)));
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
  tasks().spawn(showSaveOutcome(engine::startOperation(
      user.update(username_.text(), email_.text(), gumroad_.text(), shopify_.text(), user.charge))));
}

engine::Task<void> ProfileCreatorScreen::showSaveOutcome(engine::Operation<bool> update) {
  bool saved = false;
  try {
    saved = co_await std::move(update);
  } catch (const std::exception&) {
    // A failed request is an unsaved change, reported as such below.
  }
  engine::BottomSheetOptions options;
  options.closeOnTap = true;
  options.height = 60;
  navigator()->showBottomSheet(
      std::make_unique<engine::AlertDialog>("", saved ? "Saved" : "Could not save your changes"), options);
}

}  // namespace vorn
