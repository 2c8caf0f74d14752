// AvatarImage: the thumbnail of one of the creators' avatar records, fetched
// from the thumbnail CDN with a plain GET (no session, cookie or header of
// ours) and decoded at the size it is shown.
//
//   AvatarImage (a drawing area; 4:3 in every state)
//   ├── empty        before it is near the view, and while decoding
//   ├── loading      a centred circular progress indicator (stroke 4) while
//   │                the image's bytes are on their way
//   ├── image        the picture, covering the box
//   └── placeholder  a centred image-not-supported icon when fetching or
//                    decoding failed (no thumbnail yet, another status, bad
//                    data); no message, no retry
//
// The view takes the width its parent gives and asks for a height of 3/4 of
// it (and a width of 4/3 of a given height), so a card keeps its height
// whatever happens; a parent that gives it another box (a card's
// background) gets the picture scaled to cover it.
//
// Fetching waits until the view comes near the visible part of the scrolled
// window that holds it (one screen ahead), so a long list only fetches what
// the user is about to see; far away again, it lets go of its picture and
// of a fetch still running. Fetched images go through ThumbnailCache, keyed
// by address, so a view without a time stamp reuses an earlier fetch.
#pragma once

#include <cairomm/surface.h>
#include <glibmm/bytes.h>
#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <string>

#include "engine/async/task.h"
#include "engine/async/task_scope.h"

namespace Gtk {
class ScrolledWindow;
}

namespace vorn {

class AvatarImage : public Gtk::DrawingArea {
 public:
  enum class State { empty, loading, image, placeholder };

  // With `timestamp` true the address carries the current time, so every
  // build fetches the image anew instead of using a cached copy.
  AvatarImage(std::int64_t avatarId, bool timestamp);
  ~AvatarImage() override;

  // Shows another avatar, or the same one built again (a new time stamp
  // when `timestamp` is true), as a new view would.
  void setAvatar(std::int64_t avatarId, bool timestamp);

  // cdnBase + "/uploader/avatar/" + id + "/thumbnail.png", followed by
  // "?timestamp=" + `nowMs` when `timestamp` is true.
  static std::string addressFor(std::int64_t avatarId, bool timestamp, std::int64_t nowMs);
  // Milliseconds since 1970-01-01 UTC, truncated from microseconds.
  static std::int64_t nowMs();

  std::int64_t avatarId() const { return avatarId_; }
  const std::string& address() const { return address_; }
  State state() const { return state_; }
  // The size of the decoded picture (0 × 0 without one).
  int pictureWidth() const { return picture_ ? picture_->get_width() : 0; }
  int pictureHeight() const { return picture_ ? picture_->get_height() : 0; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  void on_unmap() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  enum class Nearness { near, between, far };

  engine::Task<void> load(int width, int height);
  // Starts, keeps or drops the fetch as the view moves relative to the view.
  void checkNearness();
  Nearness nearness();
  void release();
  void setState(State state);
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  void drawPicture(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
  void drawProgress(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
  void drawPlaceholder(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);

  std::int64_t avatarId_ = -1;
  bool timestamp_ = false;
  std::string address_;
  State state_ = State::empty;
  Cairo::RefPtr<Cairo::ImageSurface> picture_;
  // The box (in device pixels) the running or finished load decoded for.
  int loadedWidth_ = 0;
  int loadedHeight_ = 0;
  bool started_ = false;
  engine::TaskScope tasks_;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  sigc::connection scrolled_;
  sigc::connection resized_;
  guint tick_ = 0;
  double spin_ = 0;
};

}  // namespace vorn
