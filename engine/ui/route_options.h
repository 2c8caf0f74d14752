// How a page is shown on a Navigator's stack.
#pragma once

#include <functional>
#include <string>

namespace vorn::engine {

struct RouteOptions {
  // The route's name ("/" for the home page, "/upload/..." for generated
  // routes); empty for pages pushed directly.
  std::string name;
  // Shown as a full-window dialog: it rises from the bottom, and its app bar
  // offers a close button ("X") instead of a back arrow.
  bool fullscreenDialog = false;
  // Runs after the route has been popped, when the page beneath is shown
  // again (an opener reloads what the popped page may have changed).
  std::function<void()> onPopped;
};

}  // namespace vorn::engine
