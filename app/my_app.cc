#include "app/my_app.h"

#include <cstdio>

#include "app/screens/link_upload_screen.h"
#include "app/screens/main_screen.h"
#include "app/theme.h"
#include "engine/platform/platform.h"
#include "engine/theme/theme_manager.h"

namespace vorn {

namespace {
constexpr const char* kUploadRoute = "/upload";
// The length of "/upload/": what precedes the code in a route name.
constexpr std::size_t kUploadRoutePrefixLength = 8;
}  // namespace

MyApp::MyApp() {
  navigator_.makeRoot();
  navigator_.setRouteGenerator(&MyApp::generateRoute);
  add(navigator_);
  navigator_.show();
  initDeepLinks();
  build();
  // The theme reads the platform brightness, so a light/dark switch of the
  // desktop builds the application object again.
  themeConnection_ = engine::ThemeManager::instance().signalChanged().connect([this](const engine::Theme&) { build(); });
}

MyApp::~MyApp() {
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
    std::printf("test: %s\n", link.c_str());
    std::fflush(stdout);
    openAppLink(link);
  });
}

void MyApp::openAppLink(const std::string& link) {
  engine::Navigator* navigator = engine::Navigator::root();
  if (navigator == nullptr || link.size() < linkPrefixLength) return;
  navigator->pushNamed(link.substr(linkPrefixLength));
}

std::unique_ptr<engine::Page> MyApp::generateRoute(const std::string& name, engine::RouteOptions& options) {
  if (name.rfind(kUploadRoute, 0) != 0 || name.size() < kUploadRoutePrefixLength) return nullptr;
  options.fullscreenDialog = true;
  return std::make_unique<LinkUploadScreen>(name.substr(kUploadRoutePrefixLength));
}

}  // namespace vorn
