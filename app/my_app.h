// MyApp: the root of the application: the root navigator with the main
// screen as its home page and the routes of deep links, in the app's theme.
//
//   MyApp (Gtk::Bin)
//   └── navigator_ (the root engine::Navigator; "/" is MainScreen)
//
// Deep links ("vorn://uploader" + route name) open their route on top of
// whatever is shown: "/upload/CODE" is the quick upload of CODE.
#pragma once

#include <gtkmm/bin.h>
#include <sigc++/connection.h>

#include <memory>
#include <string>

#include "app/deep_link.h"
#include "engine/platform/deep_link_source.h"
#include "engine/ui/navigator.h"
#include "engine/ui/page.h"
#include "engine/ui/route_options.h"

namespace vorn {

class MyApp : public Gtk::Bin {
 public:
  static constexpr const char* title = "Vorn Uploader";
  // The length of "vorn://uploader", the part of a link before its route.
  static constexpr std::size_t linkPrefixLength = kLinkPrefixLength;

  MyApp();
  ~MyApp() override;

  // Subscribes to the platform's deep links; each is reported on standard
  // output ("test: " + link) and opened.
  void initDeepLinks();
  // Pushes the link's route on the root navigator, if there is one and the
  // route leads to a page; otherwise nothing happens.
  static void openAppLink(const std::string& link);
  // Pages of named routes other than "/": "/upload" + "/" + code is the
  // quick upload of code, as a full-screen dialog; anything else is none.
  static std::unique_ptr<engine::Page> generateRoute(const std::string& name, engine::RouteOptions& options);

  engine::Navigator& navigator() { return navigator_; }

 private:
  void build();

  engine::Navigator navigator_;
  engine::DeepLinkSource* deepLinks_ = nullptr;
  engine::DeepLinkSource::Subscription linkSubscription_;
  sigc::connection themeConnection_;
};

}  // namespace vorn
