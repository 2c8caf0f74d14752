// ModalRoute: one open dialog or bottom sheet, laid over the page of a
// route. What it draws, as an overlay child of the route's frame:
//
//   scrim_ (EventBox .m3-scrim, the whole page; a click here is "outside")
//   └── surface_ (Surface .m3-dialog centred, or .m3-bottom-sheet at the
//       │         bottom; swallows clicks so they never reach the scrim; a
//       │         sheet that may be closed can be dragged down to close)
//       └── the content: a DialogContent page, or a widget of the opener
//
// The RouteFrame that holds it keeps the page beneath insensitive while it
// is open, so the keyboard focus stays inside.
#pragma once

#include <gtkmm/eventbox.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/dialog_content.h"
#include "engine/ui/modal_options.h"
#include "engine/ui/surface.h"

namespace vorn::engine {

class Navigator;
class RouteFrame;

class ModalRoute : public std::enable_shared_from_this<ModalRoute> {
 public:
  enum class Placement { center, bottom };
  struct Look {
    Placement placement = Placement::center;
    bool barrierDismissible = true;
    bool transparentBarrier = false;
    bool framed = true;
    bool closeOnTap = false;
    int width = -1;
    int height = -1;
  };
  static Look dialogLook(const DialogOptions& options);
  static Look sheetLook(const BottomSheetOptions& options);

  ModalRoute(const Look& look, std::unique_ptr<DialogContent> content);
  ModalRoute(const Look& look, Gtk::Widget& content);
  ModalRoute(const ModalRoute&) = delete;
  ModalRoute& operator=(const ModalRoute&) = delete;
  ~ModalRoute();

  Gtk::Widget& widget() { return scrim_; }
  Gtk::Widget& surface() { return surface_; }
  bool isOpen() const { return host_ != nullptr; }
  // Escape closes the dialog unless its content refuses back navigation.
  bool allowsEscape();

  void close();
  void addClosedCallback(std::function<void()> callback);

  // Called by the RouteFrame that shows it.
  void attach(RouteFrame& host, Navigator* navigator);
  void detach();
  void moveFocusInside();
  Gtk::Widget* focusBefore() const { return focusBefore_; }

 private:
  void build(const Look& look, Gtk::Widget& content);
  bool onScrimPress(GdkEventButton* event);
  bool onScrimRelease(GdkEventButton* event);
  bool onSurfacePress(GdkEventButton* event);
  bool onSurfaceMotion(GdkEventMotion* event);
  bool onSurfaceRelease(GdkEventButton* event);
  // How far the pointer has been dragged down since the press on the sheet.
  double dragDistance(double y) const;

  Look look_;
  Gtk::EventBox scrim_;
  Surface surface_;
  std::unique_ptr<DialogContent> content_;
  Gtk::Widget* external_ = nullptr;
  RouteFrame* host_ = nullptr;
  Gtk::Widget* focusBefore_ = nullptr;
  std::vector<std::function<void()>> closedCallbacks_;
  bool pressedOnScrim_ = false;
  bool pressedOnSurface_ = false;
  double pressY_ = 0;
};

}  // namespace vorn::engine
