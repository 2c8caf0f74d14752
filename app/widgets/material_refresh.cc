#include "app/widgets/material_refresh.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>

#include <algorithm>
#include <cmath>

#include "app/theme.h"
#include "engine/ui/cairo_colour.h"

namespace vorn {
namespace {

// Scroll steps further apart than this belong to separate gestures.
constexpr std::uint32_t kGestureGapMs = 250;
// A pull that stops short of the threshold is let go after this long.
constexpr unsigned kPullReleaseMs = 400;

}  // namespace

MaterialRefresh::MaterialRefresh(RefreshHandle& handle, OnRefresh onRefresh, double displacement)
    : handle_(&handle), onRefresh_(std::move(onRefresh)), displacement_(displacement) {
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_hexpand(true);
  scroller_.set_vexpand(true);
  add(scroller_);
  scroller_.show();

  indicator_.set_size_request(kIndicatorSize, kIndicatorSize);
  indicator_.set_halign(Gtk::ALIGN_CENTER);
  indicator_.set_valign(Gtk::ALIGN_START);
  indicator_.set_margin_top(static_cast<int>(std::lround(displacement_)));
  indicator_.set_no_show_all(true);
  indicator_.signal_draw().connect(sigc::mem_fun(*this, &MaterialRefresh::drawIndicator));
  add_overlay(indicator_);
  set_overlay_pass_through(indicator_, true);

  // Whether a frame has been drawn yet, for showAfterFirstFrame().
  firstDraw_ = signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>&) {
        drawn_ = true;
        firstDraw_.disconnect();
        if (showAfterDraw_) {
          showAfterDraw_ = false;
          scheduleShow();
        }
        return false;
      },
      true);

  // Scroll events of the content reach the scrolled window here before it
  // scrolls; a scrolled window nested inside takes its own first.
  scroller_.add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
  scroller_.signal_scroll_event().connect(sigc::mem_fun(*this, &MaterialRefresh::onScrollEvent), false);
}

MaterialRefresh::~MaterialRefresh() {
  firstDraw_.disconnect();
  deferredShow_.disconnect();
  pullTimeout_.disconnect();
  if (tick_ != 0) indicator_.remove_tick_callback(tick_);
  if (handle_ != nullptr) handle_->detach(this);
}

void MaterialRefresh::setContent(Gtk::Widget& content) {
  if (scroller_.get_child() != nullptr) scroller_.remove();
  scroller_.add(content);
  content.show();
}

void MaterialRefresh::on_map() {
  Gtk::Overlay::on_map();
  if (handle_ != nullptr) handle_->attach(this);
}

bool MaterialRefresh::show() {
  if (refreshing_) return false;
  endPull();
  refreshing_ = true;
  setIndicator(true);
  if (handle_ != nullptr) handle_->notify();
  refreshes_.spawn(run());
  return true;
}

void MaterialRefresh::showAfterFirstFrame() {
  if (drawn_) {
    scheduleShow();
  } else {
    showAfterDraw_ = true;
  }
}

void MaterialRefresh::scheduleShow() {
  deferredShow_.disconnect();
  // Right after the frame: never from inside the drawing itself.
  deferredShow_ = Glib::signal_idle().connect([this] {
    show();
    return false;
  });
}

engine::Task<void> MaterialRefresh::run() {
  try {
    co_await onRefresh_();
  } catch (...) {
    // A failed refresh ends like a successful one; the page decides what it
    // keeps showing.
  }
  refreshing_ = false;
  setIndicator(false);
  if (handle_ != nullptr) handle_->notify();
}

void MaterialRefresh::setIndicator(bool shown) {
  indicator_.set_visible(shown);
  if (shown && tick_ == 0) tick_ = indicator_.add_tick_callback(sigc::mem_fun(*this, &MaterialRefresh::onTick));
  indicator_.queue_draw();
}

bool MaterialRefresh::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  if (!indicator_.get_visible()) {
    tick_ = 0;
    return false;
  }
  spin_ = std::fmod(clock->get_frame_time() / 1.2e6, 1.0);
  indicator_.queue_draw();
  return true;
}

bool MaterialRefresh::onScrollEvent(GdkEventScroll* scroll) {
  auto* event = reinterpret_cast<GdkEvent*>(scroll);
  // Whether the event was meant for a scrolled window nested in the content
  // (one at its own edge lets it through).
  bool nested = false;
  for (GtkWidget* widget = gtk_get_event_widget(event); widget != nullptr && widget != GTK_WIDGET(scroller_.gobj());
       widget = gtk_widget_get_parent(widget)) {
    if (GTK_IS_SCROLLED_WINDOW(widget)) nested = true;
  }
  double deltaY = 0;
  switch (scroll->direction) {
    case GDK_SCROLL_UP:
      deltaY = -1;
      break;
    case GDK_SCROLL_DOWN:
      deltaY = 1;
      break;
    case GDK_SCROLL_SMOOTH: {
      double deltaX = 0;
      gdk_event_get_scroll_deltas(event, &deltaX, &deltaY);
      break;
    }
    default:
      break;
  }
  if (deltaY != 0) onScrollStep(deltaY, scroll->time, nested);
  if (gdk_event_is_scroll_stop_event(event)) onScrollEnd();
  return false;  // the content still scrolls as usual
}

void MaterialRefresh::onScrollStep(double deltaY, std::uint32_t time, bool fromNested) {
  if (fromNested) return;
  Glib::RefPtr<Gtk::Adjustment> vertical = scroller_.get_vadjustment();
  const bool atTop = vertical->get_value() <= vertical->get_lower() + 0.5;
  // A step after a pause starts a new gesture; it pulls only if it starts
  // at the top.
  if (!inGesture_ || time - lastStep_ > kGestureGapMs) {
    inGesture_ = true;
    gestureAtTop_ = atTop;
    if (pull_ > 0 && !atTop) endPull();
  }
  lastStep_ = time;
  if (refreshing_ || !gestureAtTop_ || !atTop) return;

  pull_ = std::max(0.0, pull_ - deltaY * kPullPerWheelStep);
  if (pull_ >= kPullThreshold) {
    show();
    return;
  }
  if (pull_ <= 0) {
    endPull();
    indicator_.set_visible(false);
    return;
  }
  // The indicator follows the pull until it is let go.
  indicator_.set_visible(true);
  indicator_.queue_draw();
  pullTimeout_.disconnect();
  pullTimeout_ = Glib::signal_timeout().connect(
      [this] {
        endPull();
        return false;
      },
      kPullReleaseMs);
}

void MaterialRefresh::onScrollEnd() {
  inGesture_ = false;
  if (!refreshing_ && pull_ > 0) endPull();
}

void MaterialRefresh::endPull() {
  pullTimeout_.disconnect();
  const bool wasPulling = pull_ > 0;
  pull_ = 0;
  if (wasPulling && !refreshing_) indicator_.set_visible(false);
}

bool MaterialRefresh::drawIndicator(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double size = std::min(indicator_.get_allocated_width(), indicator_.get_allocated_height());
  const double centre = size / 2;
  const engine::ColorScheme& colours = GlobalTheme::theme.colorScheme;
  cr->save();
  engine::setSourceArgb(cr, colours.secondary);
  cr->arc(centre, centre, centre, 0, 2 * M_PI);
  cr->fill();
  // While pulled, the arc grows with the pull; while refreshing, it spins.
  const double sweep = refreshing_ ? 1.5 * M_PI : 1.5 * M_PI * std::min(1.0, pull_ / kPullThreshold);
  const double start = refreshing_ ? spin_ * 2 * M_PI : -M_PI / 2;
  engine::setSourceArgb(cr, colours.onSecondary);
  cr->set_line_width(kStrokeWidth);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->arc(centre, centre, centre * 0.5, start, start + sweep);
  cr->stroke();
  cr->restore();
  return true;
}

}  // namespace vorn
