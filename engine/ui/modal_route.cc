#include "engine/ui/modal_route.h"

#include <gtkmm/stylecontext.h>

#include <algorithm>

#include "engine/ui/route_frame.h"
#include "engine/ui/widget_tree.h"

namespace vorn::engine {

namespace {
// A sheet closes when pulled down by a third of its height, and never by
// less than this; a move shorter than the slop is still a tap.
constexpr double kMinimumDragToClose = 40;
constexpr double kTapSlop = 8;
}  // namespace

ModalRoute::Look ModalRoute::dialogLook(const DialogOptions& options) {
  Look look;
  look.placement = Placement::center;
  look.barrierDismissible = options.barrierDismissible;
  look.transparentBarrier = options.transparentBarrier;
  look.framed = options.framed;
  look.width = options.width;
  return look;
}

ModalRoute::Look ModalRoute::sheetLook(const BottomSheetOptions& options) {
  Look look;
  look.placement = Placement::bottom;
  look.barrierDismissible = options.barrierDismissible;
  look.transparentBarrier = options.transparentBarrier;
  look.closeOnTap = options.closeOnTap;
  look.height = options.height;
  return look;
}

ModalRoute::ModalRoute(const Look& look, std::unique_ptr<DialogContent> content)
    : look_(look), content_(std::move(content)) {
  build(look, content_->widget());
}

ModalRoute::ModalRoute(const Look& look, Gtk::Widget& content) : look_(look), external_(&content) {
  build(look, content);
}

ModalRoute::~ModalRoute() {
  // Normally detached by its frame first; this keeps an early destruction
  // from leaving the opener's widget inside a dead container.
  if (surface_.get_child() != nullptr) surface_.remove();
  if (content_) destroyPageNow(std::move(content_));
}

void ModalRoute::build(const Look& look, Gtk::Widget& content) {
  scrim_.get_style_context()->add_class("m3-scrim");
  if (look.transparentBarrier) scrim_.get_style_context()->add_class("m3-transparent-scrim");
  scrim_.set_halign(Gtk::ALIGN_FILL);
  scrim_.set_valign(Gtk::ALIGN_FILL);
  scrim_.signal_button_press_event().connect(sigc::mem_fun(*this, &ModalRoute::onScrimPress), false);
  scrim_.signal_button_release_event().connect(sigc::mem_fun(*this, &ModalRoute::onScrimRelease), false);

  if (look.placement == Placement::center) {
    if (look.framed) surface_.get_style_context()->add_class("m3-dialog");
    surface_.set_halign(Gtk::ALIGN_CENTER);
    surface_.set_valign(Gtk::ALIGN_CENTER);
  } else {
    surface_.get_style_context()->add_class("m3-bottom-sheet");
    surface_.set_halign(Gtk::ALIGN_FILL);
    surface_.set_valign(Gtk::ALIGN_END);
  }
  surface_.set_size_request(look.width, look.height);
  surface_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK);
  surface_.signal_button_press_event().connect(sigc::mem_fun(*this, &ModalRoute::onSurfacePress), false);
  surface_.signal_motion_notify_event().connect(sigc::mem_fun(*this, &ModalRoute::onSurfaceMotion), false);
  surface_.signal_button_release_event().connect(sigc::mem_fun(*this, &ModalRoute::onSurfaceRelease), false);
  surface_.add(content);
  content.show();
  surface_.show();
  scrim_.add(surface_);
  scrim_.show();
}

bool ModalRoute::allowsEscape() { return !content_ || content_->canPop(); }

void ModalRoute::close() {
  if (host_ != nullptr) host_->closeModal(*this);
}

void ModalRoute::addClosedCallback(std::function<void()> callback) {
  if (callback) closedCallbacks_.push_back(std::move(callback));
}

void ModalRoute::attach(RouteFrame& host, Navigator* navigator) {
  host_ = &host;
  focusBefore_ = focusedWidgetNear(host.widget());
  if (content_) {
    content_->route_ = weak_from_this();
    content_->mount(navigator);
  }
}

void ModalRoute::detach() {
  if (host_ == nullptr) return;
  host_ = nullptr;
  surface_.remove();
  if (content_) retirePage(std::move(content_));
  external_ = nullptr;
  auto callbacks = std::move(closedCallbacks_);
  closedCallbacks_.clear();
  for (auto& callback : callbacks) callback();
}

void ModalRoute::moveFocusInside() {
  // The surface itself is only the fallback: a focusable container would
  // take the focus before its children.
  surface_.set_can_focus(false);
  if (surface_.child_focus(Gtk::DIR_TAB_FORWARD)) return;
  surface_.set_can_focus(true);
  surface_.grab_focus();
}

bool ModalRoute::onScrimPress(GdkEventButton* event) {
  // Only a press that began outside the surface counts as an outside click.
  pressedOnScrim_ = event->button == 1;
  return true;
}

bool ModalRoute::onScrimRelease(GdkEventButton* event) {
  bool outsideClick = pressedOnScrim_ && event->button == 1;
  pressedOnScrim_ = false;
  if (outsideClick && look_.barrierDismissible) close();
  return true;
}

bool ModalRoute::onSurfacePress(GdkEventButton* event) {
  pressedOnSurface_ = event->button == 1 && event->type == GDK_BUTTON_PRESS;
  pressY_ = event->y;
  return true;
}

double ModalRoute::dragDistance(double y) const {
  if (!pressedOnSurface_ || look_.placement != Placement::bottom) return 0;
  return std::max(0.0, y - pressY_);
}

bool ModalRoute::onSurfaceMotion(GdkEventMotion* event) {
  // The sheet fades as it is pulled down, telling that letting go closes it.
  const double height = std::max(1, surface_.get_allocated_height());
  if (allowsEscape()) surface_.set_opacity(1.0 - std::min(0.6, dragDistance(event->y) / height));
  return true;
}

bool ModalRoute::onSurfaceRelease(GdkEventButton* event) {
  pressedOnScrim_ = false;
  const double dragged = event->button == 1 ? dragDistance(event->y) : 0;
  pressedOnSurface_ = false;
  surface_.set_opacity(1.0);
  if (event->button != 1) return true;
  // Pulled down far enough: closed, as by Escape, unless it may not be.
  const double closingDistance = std::max(kMinimumDragToClose, surface_.get_allocated_height() / 3.0);
  if (dragged >= closingDistance) {
    if (allowsEscape()) close();
    return true;
  }
  if (look_.closeOnTap && dragged < kTapSlop) close();
  return true;
}

}  // namespace vorn::engine
