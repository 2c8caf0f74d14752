/*
 * Tests how the light or dark setting is worked out from two inputs, GTK's dark preference and the
 * desktop's settings portal. The first tests turn the portal off and drive only the GTK property.
 * The last one puts a fake portal on the session bus, lets the source read from it, and then sends
 * change signals. The fake, the source and the test share one thread and the default main context,
 * so D-Bus replies and signals arrive only while the test runs that loop.
 */
#include "engine/theme/brightness_source.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <vector>

#include "main_loop_wait.h"
#include "support/test_environment.h"

namespace vorn::engine {
namespace {

using testing::iterateUntil;

// Restores GTK's dark preference after each test.
class BrightnessSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    settings_ = Gtk::Settings::get_default();
    ASSERT_TRUE(settings_);
    // Saved before the preference is forced to light: the settings object is shared by the whole
    // process, and each test counts on starting from light.
    saved_ = settings_->property_gtk_application_prefer_dark_theme().get_value();
    setPrefersDark(false);
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped early, and then there may be no settings object to
    // restore.
    if (settings_) setPrefersDark(saved_);
  }
  void setPrefersDark(bool dark) { settings_->property_gtk_application_prefer_dark_theme() = dark; }

  Glib::RefPtr<Gtk::Settings> settings_;
  bool saved_ = false;
};

TEST_F(BrightnessSourceTest, FollowsGtkPreferDarkSetting) {
  BrightnessSource source(BrightnessSource::Options{.usePortal = false});
  std::vector<Brightness> seen;
  source.signalChanged().connect([&](Brightness b) { seen.push_back(b); });
  EXPECT_EQ(source.brightness(), Brightness::light);

  // The signal count is a running total. The values true, true, false, true give 1, 1, 2, 3,
  // because the second one changes nothing.
  const struct {
    bool prefersDark;
    Brightness expected;
    size_t signals;
  } steps[] = {
      {true, Brightness::dark, 1},
      {true, Brightness::dark, 1},  // unchanged value: no signal
      {false, Brightness::light, 2},
      {true, Brightness::dark, 3},
  };
  for (const auto& step : steps) {
    setPrefersDark(step.prefersDark);
    EXPECT_EQ(source.brightness(), step.expected);
    EXPECT_EQ(seen.size(), step.signals);
    // Keeps a missing first signal a plain failed expectation, since back() on an empty vector is
    // undefined.
    if (!seen.empty()) {
      EXPECT_EQ(seen.back(), step.expected);
    }
  }
}

TEST_F(BrightnessSourceTest, StartsFromCurrentGtkSetting) {
  // Set before the source exists, so there is no later change it could learn the value from.
  setPrefersDark(true);
  BrightnessSource source(BrightnessSource::Options{.usePortal = false});
  EXPECT_EQ(source.brightness(), Brightness::dark);
}

TEST_F(BrightnessSourceTest, NoSignalAfterDestruction) {
  int signals = 0;
  {
    BrightnessSource source(BrightnessSource::Options{.usePortal = false});
    source.signalChanged().connect([&](Brightness) { signals++; });
  }
  // SetUp left the preference light, so this is a real change that a handler still connected would
  // react to.
  setPrefersDark(true);
  EXPECT_EQ(signals, 0);
}

// A stand-in settings portal on the test's private session bus.
class FakePortal {
 public:
  // Registers the object before asking for the bus name, so a client that finds the name also
  // finds the object behind it. It then runs the main loop until the name is either won or lost.
  explicit FakePortal(uint32_t colorScheme) : colorScheme_(colorScheme) {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // Without a session bus the state stays 0, owned() is false and the test is skipped.
    if (bus_ == nullptr) return;
    static const char* xml =
        "<node><interface name='org.freedesktop.portal.Settings'>"
        "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='v' direction='out'/></method>"
        "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
        "</interface></node>";
    info_ = g_dbus_node_info_new_for_xml(xml, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakePortal::onMethod, nullptr, nullptr, {}};
    // The bus keeps the bare pointer to this object as callback data, so the object must stay at
    // its address until the destructor unregisters it.
    registration_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop", info_->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
    // Without queueing, a name that is already taken is reported as lost at once, which sets the
    // state to 2 and ends the wait below.
    owner_ = g_bus_own_name_on_connection(
        bus_, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakePortal*>(self)->state_ = 1; },
        [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakePortal*>(self)->state_ = 2; }, this,
        nullptr);
    iterateUntil([this] { return state_ != 0; });
  }
  // Gives the name up first, then removes the object, and lets go of the connection last because
  // both earlier steps still use it. The checks cover a constructor that returned early.
  ~FakePortal() {
    if (owner_) g_bus_unown_name(owner_);
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    if (info_) g_dbus_node_info_unref(info_);
    if (bus_) g_object_unref(bus_);
  }
  bool owned() const { return state_ == 1; }
  int reads() const { return reads_; }

  void change(const char* ns, const char* key, uint32_t value) {
    // No destination is given, so the signal goes to every subscriber. The format wraps the number
    // in one variant, one level less than the reply to Read.
    g_dbus_connection_emit_signal(bus_, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                  "SettingChanged", g_variant_new("(ssv)", ns, key, g_variant_new_uint32(value)),
                                  nullptr);
  }

 private:
  static void onMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakePortal*>(data);
    // Counted before the key is looked at, so requests for unknown settings would show up in
    // reads() too.
    self->reads_++;
    const gchar* ns = nullptr;
    const gchar* key = nullptr;
    // The & forms borrow the strings from the parameters, so they are not freed here.
    g_variant_get(parameters, "(&s&s)", &ns, &key);
    if (g_strcmp0(ns, "org.freedesktop.appearance") != 0 || g_strcmp0(key, "color-scheme") != 0) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                                 "Requested setting not found");
      return;
    }
    // Like the older portals: the value boxed in one more variant.
    GVariant* boxed = g_variant_new_variant(g_variant_new_uint32(self->colorScheme_));
    // With a scheme of 1 the caller gets a variant that holds a variant that holds the number 1,
    // and has to unwrap both.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", boxed));
  }

  uint32_t colorScheme_;
  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* info_ = nullptr;
  guint registration_ = 0;
  guint owner_ = 0;
  // 0 while the bus has not decided, 1 once the name is owned, 2 when it was refused or lost.
  int state_ = 0;
  int reads_ = 0;
};

TEST_F(BrightnessSourceTest, PortalPreferenceWinsAndIsFollowed) {
  FakePortal portal(1);
  if (!portal.owned()) GTEST_SKIP() << "the session bus already has a settings portal";

  BrightnessSource source;
  // The loop has not run since the source was made, so no reply can have been handled yet, and
  // SetUp had set GTK to light.
  EXPECT_EQ(source.brightness(), Brightness::light) << "the GTK setting holds until the portal answers";
  ASSERT_TRUE(iterateUntil([&] { return source.portalColorScheme().has_value(); }));
  EXPECT_EQ(portal.reads(), 1);
  EXPECT_EQ(source.brightness(), Brightness::dark);

  // The rows build on each other. A 2 gives light although GTK prefers dark, and a 0 hands the
  // choice back to GTK. The two foreign rows carry a 1, which would turn the result dark if the
  // source took it for its own setting.
  const struct {
    const char* ns;
    const char* key;
    uint32_t value;
    bool gtkPrefersDark;
    Brightness expected;
  } steps[] = {
      {"org.freedesktop.appearance", "color-scheme", 2, true, Brightness::light},  // prefers light
      {"org.freedesktop.appearance", "color-scheme", 0, true, Brightness::dark},   // no preference: GTK
      {"org.freedesktop.appearance", "color-scheme", 0, false, Brightness::light},
      {"org.freedesktop.appearance", "accent-color", 1, false, Brightness::light},   // other key ignored
      {"org.gnome.desktop.interface", "color-scheme", 1, false, Brightness::light},  // other namespace
      {"org.freedesktop.appearance", "color-scheme", 1, false, Brightness::dark},
  };
  // Subscribed after the source, so GDBus hands each signal to the source
  // first: once the count rises, the source has seen that signal.
  int delivered = 0;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  const guint counter = g_dbus_connection_signal_subscribe(
      bus, nullptr, "org.freedesktop.portal.Settings", "SettingChanged", "/org/freedesktop/portal/desktop", nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer count) {
        ++*static_cast<int*>(count);
      },
      &delivered, nullptr);
  for (const auto& step : steps) {
    setPrefersDark(step.gtkPrefersDark);
    const int before = delivered;
    portal.change(step.ns, step.key, step.value);
    // Waits for the delivery and not for a change in the source, because the ignored rows change
    // nothing that could be waited for.
    ASSERT_TRUE(iterateUntil([&] { return delivered > before; }));
    EXPECT_EQ(source.brightness(), step.expected) << step.ns << " " << step.key << " " << step.value;
  }
  g_dbus_connection_signal_unsubscribe(bus, counter);
  g_object_unref(bus);
}

}  // namespace
}  // namespace vorn::engine
