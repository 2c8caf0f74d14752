// MaterialRefresh: the pull-to-refresh wrapper of every list page. Pulling
// the content down past its top edge, or show() on the page's
// RefreshHandle, shows the indicator at `displacement` below the top, runs
// the page's refresh action and hides the indicator when the action ends,
// also when it fails. A refresh never starts while one runs.
//
//   MaterialRefresh (Gtk::Overlay)
//   ├── scroller_   the scrolled window around the page's content
//   └── indicator_  a disc in the theme's secondary colour with an arc of
//                   stroke 2.5 in onSecondary, top centre; clicks pass
//
// Only a pull that starts at the top edge counts (a fling that reaches the
// top does not), and only scrolling of this content itself: a scrolled
// window nested in it keeps its own scrolling. A mouse wheel pulls 50 px a
// step; 100 px trigger the refresh.
#pragma once

#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/widgets/refresh_handle.h"
#include "engine/async/task.h"
#include "engine/async/task_scope.h"

namespace vorn {

class MaterialRefresh : public Gtk::Overlay {
 public:
  using OnRefresh = std::function<engine::Task<void>()>;

  static constexpr double kDefaultDisplacement = 40;
  static constexpr double kStrokeWidth = 2.5;
  static constexpr double kPullThreshold = 100;
  static constexpr double kPullPerWheelStep = 50;
  static constexpr int kIndicatorSize = 40;

  // Refreshes run in the view's own scope, so they end with it; a page
  // keeps the view as a member, so its refresh action never outlives it.
  MaterialRefresh(RefreshHandle& handle, OnRefresh onRefresh, double displacement = kDefaultDisplacement);
  ~MaterialRefresh() override;

  // The scrollable content; the wrapper scrolls it vertically.
  void setContent(Gtk::Widget& content);
  Gtk::ScrolledWindow& scroller() { return scroller_; }

  bool refreshing() const { return refreshing_; }
  bool indicatorShown() const { return indicator_.get_visible(); }
  double displacement() const { return displacement_; }
  Gtk::Widget& indicator() { return indicator_; }
  // How far the current pull has got, in pixels (0 without one).
  double pulled() const { return pull_; }

  // A scroll step of the content, as the wheel or touchpad delivers it
  // (negative `deltaY` pulls down at the top); `time` in milliseconds of the
  // event clock; `fromNested` when it reached the content through a
  // scrolled window nested inside. Real events come through here too.
  void onScrollStep(double deltaY, std::uint32_t time, bool fromNested);
  // The end of a touchpad gesture.
  void onScrollEnd();

 protected:
  void on_map() override;

 private:
  friend class RefreshHandle;
  bool show();
  void showAfterFirstFrame();
  void scheduleShow();
  void forgetHandle() { handle_ = nullptr; }

  engine::Task<void> run();
  void setIndicator(bool shown);
  void endPull();
  bool drawIndicator(const Cairo::RefPtr<Cairo::Context>& cr);
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  bool onScrollEvent(GdkEventScroll* scroll);
  RefreshHandle* handle_;
  OnRefresh onRefresh_;
  double displacement_;
  Gtk::ScrolledWindow scroller_;
  Gtk::DrawingArea indicator_;

  bool refreshing_ = false;
  bool showAfterDraw_ = false;
  bool drawn_ = false;
  sigc::connection firstDraw_;
  sigc::connection deferredShow_;
  sigc::connection pullTimeout_;
  // The pull under way: its distance, whether its gesture began at the
  // top, and when its last step came.
  double pull_ = 0;
  bool gestureAtTop_ = false;
  bool inGesture_ = false;
  std::uint32_t lastStep_ = 0;
  guint tick_ = 0;
  double spin_ = 0;
  // Last, so the refresh under way goes first when the view goes.
  engine::TaskScope refreshes_;
};

}  // namespace vorn
