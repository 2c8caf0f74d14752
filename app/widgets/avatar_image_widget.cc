/*
 * Drives one thumbnail view from signals: mapping, scrolling, resizing and setAvatar() end in
 * checkNearness(), which compares the view's place with the enclosing scrolled window and spawns
 * load() or calls release(). load() takes bytes or a ready picture from the shared cache, or else
 * downloads, then decodes for the box, and reports through setState(), which queues the redraw
 * that on_draw() answers by state. The flag started_ and the loaded size keep the frequent signals
 * from spawning the same load twice. A tick callback turns the progress arc and ends itself once
 * the loading state or the mapping is over.
 */
#include "app/widgets/avatar_image_widget.h"

#include <gdkmm/general.h>
#include <glib.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <utility>

#include "app/constants.h"
#include "app/services/thumbnail_download.h"
#include "app/theme.h"
#include "app/widgets/thumbnail_cache.h"
#include "app/widgets/thumbnail_decoder.h"
#include "engine/ui/cairo_colour.h"
#include "engine/ui/widget_tree.h"

namespace vorn {
namespace {

constexpr double kAspectRatio = 4.0 / 3.0;
constexpr double kProgressStroke = 4;
constexpr int kPlaceholderIconSize = 48;

// Whether `picture` covers a box of width × height without being enlarged
// by more than a rounding error.
bool covers(const Cairo::RefPtr<Cairo::ImageSurface>& picture, int width, int height) {
  // The size checks also keep the divisions below away from zero.
  if (!picture || picture->get_width() <= 0 || picture->get_height() <= 0) return false;
  // The larger ratio decides, as in drawPicture(): a 400 × 300 picture in a 404 × 303 box gives
  // 1.01 and counts as covering, while an 800 × 600 box gives 2 and does not.
  const double scale =
      std::max(static_cast<double>(width) / picture->get_width(), static_cast<double>(height) / picture->get_height());
  return scale <= 1.02;
}

}  // namespace

AvatarImage::AvatarImage(std::int64_t avatarId, bool timestamp) {
  set_hexpand(false);
  get_accessible()->set_role(Atk::ROLE_IMAGE);
  setAvatar(avatarId, timestamp);
}

// The handlers are lambdas holding a bare `this`, which sigc cannot track, and the scrolled window
// may outlive this view; left connected, they would call into a destroyed object.
AvatarImage::~AvatarImage() {
  scrolled_.disconnect();
  resized_.disconnect();
  if (tick_ != 0) remove_tick_callback(tick_);
}

std::int64_t AvatarImage::nowMs() { return g_get_real_time() / 1000; }

std::string AvatarImage::addressFor(std::int64_t avatarId, bool timestamp, std::int64_t nowMs) {
  std::string address = settings().cdnBase + "/uploader/avatar/" + std::to_string(avatarId) + "/thumbnail.png";
  if (timestamp) address += "?timestamp=" + std::to_string(nowMs);
  return address;
}

void AvatarImage::setAvatar(std::int64_t avatarId, bool timestamp) {
  avatarId_ = avatarId;
  timestamp_ = timestamp;
  // The stamp is taken at every build, so each build asks for a new address.
  address_ = addressFor(avatarId, timestamp, nowMs());
  // The old load is cancelled before the fields are reset, so it cannot put the previous avatar's
  // picture or state into the new one.
  tasks_.cancelAll();
  picture_.clear();
  started_ = false;
  loadedWidth_ = loadedHeight_ = 0;
  setState(State::empty);
  // An unmapped view starts nothing here; on_map() makes the same check later.
  if (get_mapped()) checkNearness();
}

Gtk::SizeRequestMode AvatarImage::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

// No width of its own: it takes the width its parent gives (all of it by
// default), or the one a page sets with set_size_request.
void AvatarImage::get_preferred_width_vfunc(int& minimum, int& natural) const { minimum = natural = 0; }

void AvatarImage::get_preferred_height_vfunc(int& minimum, int& natural) const {
  // An unset size request reads as -1 and is raised to 0, which gives a height of 0 rather than a
  // negative one.
  int requested = -1;
  int ignored = -1;
  get_size_request(requested, ignored);
  get_preferred_height_for_width_vfunc(std::max(requested, 0), minimum, natural);
}

void AvatarImage::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  // Rounded to the nearest pixel, halves upwards: a width of 250 gives 187.5 and so 188.
  minimum = natural = static_cast<int>(std::lround(width / kAspectRatio));
}

void AvatarImage::get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const {
  minimum = natural = static_cast<int>(std::lround(height * kAspectRatio));
}

void AvatarImage::on_map() {
  Gtk::DrawingArea::on_map();
  // The nearest scrolled window decides what "near the view" means.
  scroller_ = engine::enclosingScrolledWindow(*this);
  // Dropped before connecting, so a repeated map never leaves two handlers or one on a former
  // scrolled window.
  scrolled_.disconnect();
  resized_.disconnect();
  if (scroller_ != nullptr) {
    scrolled_ = scroller_->get_vadjustment()->signal_value_changed().connect([this] { checkNearness(); });
    resized_ = scroller_->signal_size_allocate().connect([this](Gtk::Allocation&) { checkNearness(); });
  }
  // The tick ends itself while unmapped, so a load still running needs a new one when the view is
  // shown again.
  if (state_ == State::loading && tick_ == 0) tick_ = add_tick_callback(sigc::mem_fun(*this, &AvatarImage::onTick));
  checkNearness();
}

void AvatarImage::on_unmap() {
  scrolled_.disconnect();
  resized_.disconnect();
  scroller_ = nullptr;
  Gtk::DrawingArea::on_unmap();
}

void AvatarImage::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::DrawingArea::on_size_allocate(allocation);
  // A view mapped before it has a real size is turned back by checkNearness(); this call starts
  // its load once the size is known.
  if (get_mapped()) checkNearness();
}

AvatarImage::Nearness AvatarImage::nearness() {
  // Without a scrolled window there is nothing to wait for, so the load may start at once.
  if (scroller_ == nullptr) return Nearness::near;
  int x = 0;
  int y = 0;
  // With no common coordinates the distance is unknown; `between` leaves things as they are.
  if (!translate_coordinates(*scroller_, 0, 0, x, y)) return Nearness::between;
  const int viewWidth = scroller_->get_allocated_width();
  const int viewHeight = scroller_->get_allocated_height();
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  // Distance outside the visible part, in screens (0 when it shows).
  auto outside = [](int start, int length, int view) -> double {
    if (view <= 0) return 0;
    if (start + length < 0) return static_cast<double>(-(start + length)) / view;
    if (start > view) return static_cast<double>(start - view) / view;
    return 0;
  };
  // The worse direction counts. In a view 600 high, a box starting at 1500 lies 900 below the
  // edge, 1.5 screens away: `between`, which neither starts nor drops a load. That gap keeps small
  // scrolls around one limit from fetching and releasing in turn.
  const double away = std::max(outside(x, width, viewWidth), outside(y, height, viewHeight));
  if (away <= 1) return Nearness::near;
  if (away <= 2) return Nearness::between;
  return Nearness::far;
}

void AvatarImage::checkNearness() {
  // Sizes are in device pixels from here on, so a screen with scale factor 2 gets a decode of
  // twice the width and height.
  const int scale = get_scale_factor();
  const int width = get_allocated_width() * scale;
  const int height = get_allocated_height() * scale;
  if (width <= 1 || height <= 1) return;
  switch (nearness()) {
    case Nearness::near:
      // A box grown beyond what was decoded gets a sharper decode.
      if (!started_ || (state_ == State::image && !covers(picture_, width, height) &&
                        (width > loadedWidth_ || height > loadedHeight_))) {
        // Recording the size matters for images smaller than the box: they never cover it, and
        // without the comparison with the loaded size every scroll step would decode them again.
        started_ = true;
        loadedWidth_ = width;
        loadedHeight_ = height;
        tasks_.cancelAll();
        tasks_.spawn(load(width, height));
      }
      break;
    case Nearness::far:
      release();
      break;
    case Nearness::between:
      break;
  }
}

void AvatarImage::release() {
  // A failure stays shown: no retry until the view is built again.
  if (!started_ || state_ == State::placeholder) return;
  // Cancelled first, so a late result cannot bring the picture back; clearing started_ lets the
  // next approach load again.
  tasks_.cancelAll();
  picture_.clear();
  started_ = false;
  setState(State::empty);
}

engine::Task<void> AvatarImage::load(int width, int height) {
  ThumbnailCache& cache = ThumbnailCache::shared();
  Glib::RefPtr<const Glib::Bytes> bytes;
  if (!timestamp_) {
    if (std::optional<ThumbnailCache::Entry> entry = cache.find(address_)) {
      // A cached picture that is too small still lends its bytes, so a larger box costs a new
      // decode but no download. The state is not touched on that path, and a picture already shown
      // stays until the sharper one replaces it.
      if (covers(entry->picture, width, height)) {
        picture_ = entry->picture;
        setState(State::image);
        co_return;
      }
      bytes = entry->bytes;
    }
  }
  try {
    if (!bytes) {
      setState(State::loading);
      const std::optional<engine::Bytes> fetched = co_await ThumbnailDownload::fetch(address_);
      if (!fetched) {
        setState(State::placeholder);
        co_return;
      }
      bytes = Glib::Bytes::create(fetched->data(), fetched->size());
      // Ends the progress arc before the decode, which has no indicator.
      setState(State::empty);
    }
    Cairo::RefPtr<Cairo::ImageSurface> picture = co_await decodeThumbnail(bytes, width, height);
    picture_ = picture;
    // A stamped address is never asked for again; caching it would only
    // push out images that are.
    if (!timestamp_) cache.store(address_, ThumbnailCache::Entry{bytes, picture});
    setState(State::image);
  } catch (const std::exception&) {
    setState(State::placeholder);
  }
}

void AvatarImage::setState(State state) {
  state_ = state;
  // An unmapped view gets no tick here; on_map() adds it if the load is still running by then.
  if (state_ == State::loading && get_mapped() && tick_ == 0) {
    tick_ = add_tick_callback(sigc::mem_fun(*this, &AvatarImage::onTick));
  }
  queue_draw();
}

bool AvatarImage::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  if (state_ != State::loading || !get_mapped()) {
    // Returning false removes the callback, so the id is cleared with it; otherwise no later load
    // could start a tick and the destructor would remove a dead one.
    tick_ = 0;
    return false;
  }
  // One turn every 1.5 s.
  spin_ = std::fmod(clock->get_frame_time() / 1.5e6, 1.0);
  queue_draw();
  return true;
}

bool AvatarImage::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  switch (state_) {
    case State::image:
      drawPicture(cr, width, height);
      break;
    case State::loading:
      drawProgress(cr, width, height);
      break;
    case State::placeholder:
      drawPlaceholder(cr, width, height);
      break;
    case State::empty:
      break;
  }
  return true;
}

void AvatarImage::drawPicture(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
  if (!picture_) return;
  const double pictureWidth = picture_->get_width();
  const double pictureHeight = picture_->get_height();
  // The larger ratio fills the box and the overflow is cut evenly: an 800 × 800 picture in a 300 ×
  // 225 box is scaled by 0.375 to 300 × 300 and moved up by 37.5. The move comes before the
  // scaling because it is in box units.
  const double scale = std::max(width / pictureWidth, height / pictureHeight);
  cr->save();
  cr->rectangle(0, 0, width, height);
  cr->clip();
  cr->translate((width - pictureWidth * scale) / 2, (height - pictureHeight * scale) / 2);
  cr->scale(scale, scale);
  cr->set_source(picture_, 0, 0);
  cairo_pattern_set_filter(cr->get_source()->cobj(),
                           std::abs(scale - 1) < 1e-3 ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD);
  cr->paint();
  cr->restore();
}

void AvatarImage::drawProgress(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
  // Leaves room for the stroke: a 40 × 30 box gives a radius of 11, and one 8 high gives 0 and
  // draws nothing.
  const double radius = std::min(18.0, std::min(width, height) / 2.0 - kProgressStroke);
  if (radius <= 0) return;
  const double start = spin_ * 2 * M_PI;
  cr->save();
  engine::setSourceArgb(cr, GlobalTheme::theme.colorScheme.primary);
  cr->set_line_width(kProgressStroke);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->arc(width / 2.0, height / 2.0, radius, start, start + 1.5 * M_PI);
  cr->stroke();
  cr->restore();
}

void AvatarImage::drawPlaceholder(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
  const int size = std::min(kPlaceholderIconSize, std::min(width, height));
  if (size <= 0) return;
  Glib::RefPtr<Gtk::IconTheme> icons = Gtk::IconTheme::get_default();
  Gtk::IconInfo info = icons->lookup_icon("image-missing-symbolic", size, Gtk::ICON_LOOKUP_FORCE_SIZE);
  // A theme without the icon, or one that fails to load, leaves the box blank; the state stays
  // `placeholder`.
  if (!info) return;
  bool symbolic = false;
  Glib::RefPtr<Gdk::Pixbuf> icon;
  try {
    icon = info.load_symbolic(get_style_context(), symbolic);
  } catch (const Glib::Error&) {
    return;
  }
  if (!icon) return;
  Gdk::Cairo::set_source_pixbuf(cr, icon, (width - icon->get_width()) / 2.0, (height - icon->get_height()) / 2.0);
  cr->paint();
}

}  // namespace vorn
