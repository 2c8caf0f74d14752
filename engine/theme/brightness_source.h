// Follows the platform's light or dark preference while the program runs.
//
// Where the desktop has the settings portal, its "color-scheme" setting
// (org.freedesktop.appearance; 1 prefers dark, 2 prefers light) decides;
// when there is no portal or it states no preference, GTK's
// gtk-application-prefer-dark-theme setting does. Both are watched, and
// signalChanged() fires whenever the resulting brightness flips.
//
// The portal is asked asynchronously: until it answers, the GTK setting
// holds, so start-up never waits on D-Bus.
#pragma once

#include <gio/gio.h>
#include <gtkmm.h>
#include <sigc++/sigc++.h>

#include <memory>
#include <optional>

#include "engine/theme/brightness.h"

namespace vorn::engine {

class BrightnessSource {
 public:
  struct Options {
    bool usePortal = true;
  };

  BrightnessSource() : BrightnessSource(Options{}) {}
  explicit BrightnessSource(Options options);
  ~BrightnessSource();
  BrightnessSource(const BrightnessSource&) = delete;
  BrightnessSource& operator=(const BrightnessSource&) = delete;

  Brightness brightness() const { return brightness_; }
  sigc::signal<void(Brightness)>& signalChanged() { return changed_; }

  // The portal's colour-scheme value once it answered (0, 1 or 2).
  std::optional<uint32_t> portalColorScheme() const { return portalColorScheme_; }

 private:
  // Survives this object so that late D-Bus callbacks can tell it is gone.
  struct Link {
    BrightnessSource* owner;
  };

  void connectPortal();
  static void onBusReady(GObject* source, GAsyncResult* result, gpointer data);
  static void onPortalRead(GObject* source, GAsyncResult* result, gpointer data);
  static void onPortalSignal(GDBusConnection* connection, const gchar* sender, const gchar* path,
                             const gchar* interface, const gchar* signal, GVariant* parameters, gpointer data);
  void setPortalValue(GVariant* value);
  void update();

  sigc::signal<void(Brightness)> changed_;
  Brightness brightness_ = Brightness::light;
  bool gtkPrefersDark_ = false;
  std::optional<uint32_t> portalColorScheme_;

  Glib::RefPtr<Gtk::Settings> settings_;
  sigc::connection settingsConnection_;
  std::shared_ptr<Link> link_;
  GCancellable* cancellable_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  guint subscription_ = 0;
};

}  // namespace vorn::engine
