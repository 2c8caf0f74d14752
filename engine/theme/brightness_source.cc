#include "engine/theme/brightness_source.h"

namespace vorn::engine {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearanceNamespace = "org.freedesktop.appearance";
constexpr const char* kColorSchemeKey = "color-scheme";

constexpr uint32_t kPrefersDark = 1;
constexpr uint32_t kPrefersLight = 2;

// Older portals wrap the value of Read in one more variant; unwrap them all.
GVariant* unboxed(GVariant* value) {
  GVariant* current = g_variant_ref(value);
  while (g_variant_is_of_type(current, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(current);
    g_variant_unref(current);
    current = inner;
  }
  return current;
}

}  // namespace

BrightnessSource::BrightnessSource(Options options) : link_(std::make_shared<Link>(Link{this})) {
  settings_ = Gtk::Settings::get_default();
  if (settings_) {
    gtkPrefersDark_ = settings_->property_gtk_application_prefer_dark_theme().get_value();
    settingsConnection_ = settings_->property_gtk_application_prefer_dark_theme().signal_changed().connect([this] {
      gtkPrefersDark_ = settings_->property_gtk_application_prefer_dark_theme().get_value();
      update();
    });
  }
  brightness_ = gtkPrefersDark_ ? Brightness::dark : Brightness::light;
  if (options.usePortal) {
    connectPortal();
  }
}

BrightnessSource::~BrightnessSource() {
  link_->owner = nullptr;
  settingsConnection_.disconnect();
  if (cancellable_ != nullptr) {
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }
  if (bus_ != nullptr) {
    if (subscription_ != 0) {
      g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    }
    g_object_unref(bus_);
  }
}

void BrightnessSource::connectPortal() {
  cancellable_ = g_cancellable_new();
  g_bus_get(G_BUS_TYPE_SESSION, cancellable_, &BrightnessSource::onBusReady, new std::shared_ptr<Link>(link_));
}

void BrightnessSource::onBusReady(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<Link>> link(static_cast<std::shared_ptr<Link>*>(data));
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  BrightnessSource* self = (*link)->owner;
  if (bus == nullptr || self == nullptr) {
    // No session bus (or we are gone): the GTK setting alone decides.
    if (bus != nullptr) g_object_unref(bus);
    return;
  }
  self->bus_ = bus;
  // Subscribe before reading so that a change in between is not lost.
  self->subscription_ = g_dbus_connection_signal_subscribe(
      bus, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, kAppearanceNamespace,
      G_DBUS_SIGNAL_FLAGS_NONE, &BrightnessSource::onPortalSignal, new std::shared_ptr<Link>(self->link_),
      [](gpointer handle) { delete static_cast<std::shared_ptr<Link>*>(handle); });
  g_dbus_connection_call(bus, kPortalName, kPortalPath, kSettingsInterface, "Read",
                         g_variant_new("(ss)", kAppearanceNamespace, kColorSchemeKey), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, self->cancellable_, &BrightnessSource::onPortalRead,
                         new std::shared_ptr<Link>(self->link_));
}

void BrightnessSource::onPortalRead(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<Link>> link(static_cast<std::shared_ptr<Link>*>(data));
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  if (reply == nullptr) {
    // No portal, or it does not know the setting: keep following GTK.
    return;
  }
  if (BrightnessSource* self = (*link)->owner) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    self->setPortalValue(value);
    g_variant_unref(value);
  }
  g_variant_unref(reply);
}

void BrightnessSource::onPortalSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                      GVariant* parameters, gpointer data) {
  BrightnessSource* self = (*static_cast<std::shared_ptr<Link>*>(data))->owner;
  if (self == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) {
    return;
  }
  const gchar* ns = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
  if (g_strcmp0(ns, kAppearanceNamespace) == 0 && g_strcmp0(key, kColorSchemeKey) == 0) {
    self->setPortalValue(value);
  }
  g_variant_unref(value);
}

void BrightnessSource::setPortalValue(GVariant* value) {
  GVariant* plain = unboxed(value);
  if (g_variant_is_of_type(plain, G_VARIANT_TYPE_UINT32)) {
    portalColorScheme_ = g_variant_get_uint32(plain);
  } else if (g_variant_is_of_type(plain, G_VARIANT_TYPE_INT32)) {
    portalColorScheme_ = static_cast<uint32_t>(g_variant_get_int32(plain));
  }
  g_variant_unref(plain);
  update();
}

void BrightnessSource::update() {
  bool dark = gtkPrefersDark_;
  if (portalColorScheme_ == kPrefersDark) {
    dark = true;
  } else if (portalColorScheme_ == kPrefersLight) {
    dark = false;
  }
  const Brightness next = dark ? Brightness::dark : Brightness::light;
  if (next != brightness_) {
    brightness_ = next;
    changed_.emit(brightness_);
  }
}

}  // namespace vorn::engine
