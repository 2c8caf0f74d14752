// Navigator: the stack of pages of a window, with their dialogs.
//
//   Navigator (Gtk::Box)
//   └── stack_ (Gtk::Stack, slides between routes)
//       └── one RouteFrame per route: the page, and over it its dialogs
//
// Only the top route is shown. Escape and Alt+Left in the window go back:
// they close the top dialog, or else pop the top page unless it refuses
// (Page::canPop). The first navigator created becomes the root navigator,
// reachable from outside the page tree through Navigator::root().
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/dialog_content.h"
#include "engine/ui/modal_handle.h"
#include "engine/ui/modal_options.h"
#include "engine/ui/page.h"
#include "engine/ui/route_options.h"

namespace vorn::engine {

class RouteFrame;

class Navigator : public Gtk::Box {
 public:
  using HomeFactory = std::function<std::unique_ptr<Page>()>;
  using RouteGenerator = std::function<std::unique_ptr<Page>(const std::string& name)>;
  // A generator that also chooses how its page is shown (full-screen dialog).
  using RouteGeneratorWithOptions =
      std::function<std::unique_ptr<Page>(const std::string& name, RouteOptions& options)>;

  // Where a widget sits: its navigator, the index of its route on the stack
  // (0 for the first) and whether that route is a full-screen dialog.
  struct Place {
    Navigator* navigator = nullptr;
    std::size_t index = 0;
    bool fullscreenDialog = false;
  };

  Navigator();
  ~Navigator() override;

  // The root navigator, or nullptr while there is none.
  static Navigator* root();
  // Makes this navigator the root one.
  void makeRoot();
  // The navigator that shows `widget`, or nullptr.
  static Navigator* of(const Gtk::Widget& widget);
  static std::optional<Place> placeOf(const Gtk::Widget& widget);

  // The page of route "/". When the stack is empty, the home page is pushed
  // at once.
  void setHome(HomeFactory factory);
  // Makes the pages of other route names; nullptr means "no route".
  void setRouteGenerator(RouteGenerator generator);
  void setRouteGenerator(RouteGeneratorWithOptions generator);

  // "/" pushes a new home page, other names ask the generator. False when
  // there is no such route.
  bool pushNamed(const std::string& name);
  // Shows `page` on top and mounts it. Returns the page.
  Page* push(std::unique_ptr<Page> page, RouteOptions options = {});
  // Back navigation: closes the top dialog, or pops the top page if it
  // allows it. False when nothing was closed.
  bool maybePop();
  // Pops the top page whether it allows it or not; never the first one.
  // Its dialogs close, it is hidden at once and destroyed on the main loop.
  bool pop();

  std::size_t depth() const { return routes_.size(); }
  Page* top() const;
  // The route name of the top page.
  std::string topName() const;

  // Dialogs and bottom sheets over the top page. A widget shown this way
  // stays owned by the caller and must outlive the dialog.
  ModalHandle showDialog(std::unique_ptr<DialogContent> content, DialogOptions options = {});
  ModalHandle showDialog(Gtk::Widget& content, DialogOptions options = {});
  ModalHandle showBottomSheet(std::unique_ptr<DialogContent> content, BottomSheetOptions options = {});
  ModalHandle showBottomSheet(Gtk::Widget& content, BottomSheetOptions options = {});
  // Dialogs open over the top page.
  std::size_t openDialogs() const;

 protected:
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

 private:
  bool onKeyPress(GdkEventKey* event);
  ModalHandle openModal(std::shared_ptr<class ModalRoute> modal);

  Gtk::Stack stack_;
  std::vector<std::unique_ptr<RouteFrame>> routes_;
  HomeFactory home_;
  RouteGeneratorWithOptions generator_;
  sigc::connection keyConnection_;
};

}  // namespace vorn::engine
