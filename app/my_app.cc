/*
 * An incoming link goes from the subscription to openAppLink, which extracts its route and pushes
 * it by name on the root navigator; generateRoute, installed in the constructor, supplies the
 * page. Separately, build() sets the theme and the home page, at construction and again on each
 * theme change.
 */
#include "app/my_app.h"

#include <optional>
#include <utility>

#include "app/deep_link.h"
#include "app/screens/link_upload_screen.h"
#include "app/screens/main_screen.h"
#include "app/theme.h"
#include "engine/diagnostics/console.h"
#include "engine/platform/gtk/platform.h"
#include "engine/theme/theme_manager.h"

namespace vorn {

MyApp::MyApp() {
  // Comes before the link subscription: openAppLink finds the navigator only through
  // Navigator::root() and drops the link when that is null.
  navigator_.makeRoot();
  navigator_.setRouteGenerator(&MyApp::generateRoute);
  add(navigator_);
  navigator_.show();
  initDeepLinks();
  build();
  // The theme reads the platform brightness, so a light/dark switch of the
  // desktop builds the application object again.
  themeConnection_ =
      engine::ThemeManager::instance().signalChanged().connect([this](const engine::Theme&) { build(); });
}

MyApp::~MyApp() {
  // The handler captures this, so it must not outlive the object.
  themeConnection_.disconnect();
  linkSubscription_.reset();
}

void MyApp::build() {
  GlobalTheme::init();
  navigator_.setHome([] { return std::make_unique<MainScreen>(); });
}

void MyApp::initDeepLinks() {
  deepLinks_ = &engine::Platform::instance().deepLinks();
  linkSubscription_ = deepLinks_->subscribe([](const std::string& link) {
    engine::consoleLine("test: " + link);
    openAppLink(link);
  });
}

void MyApp::openAppLink(const std::string& link) {
  engine::Navigator* navigator = engine::Navigator::root();
  const std::optional<std::string> route = routeOfLink(link);
  if (navigator == nullptr || !route) return;
  navigator->pushNamed(*route);
}

std::unique_ptr<engine::Page> MyApp::generateRoute(const std::string& name, engine::RouteOptions& options) {
  std::optional<std::string> code = quickUploadCodeOf(name);
  if (!code) return nullptr;
  // Set only once a code is found, so an unmatched name leaves the caller's options untouched.
  options.fullscreenDialog = true;
  return std::make_unique<LinkUploadScreen>(std::move(*code));
}

}  // namespace vorn
