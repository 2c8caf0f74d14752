// PublishScreen: the page of one redeemed code, opened from its card. It
// shows the code (copyable), the avatar's thumbnail, and the name with its
// creator from the avatar summary; while the code is unused, the VRChat
// terms box and "Start upload", which opens the uploading page. What it
// shows of the code comes from the shared list (VrcCodeState), so a
// replaced list redraws it; when the list no longer holds the code the page
// closes itself. A used code whose publish journal is still there (the
// code was spent but the avatar not finished) says "Upload not finished"
// and offers "Finish upload", which opens the uploading page to finish it.
//
//   root_ (vertical)
//   ├── appBar_  avatar name + " by " + creator (scaled down to fit)
//   └── overlay_
//       ├── scroll_ (vertical scrolling, scroll bar always in sight)
//       │   └── clamp_ (at most 560 wide, less when the window is short)
//       │       └── column_ (vertical; the picture is as wide as it)
//       │       ├── codeField_  ClipboardField "Code"
//       │       ├── imageCard_  card with the avatar's thumbnail
//       │       ├── terms_      (unused code) agree_ "You agree to Vrchats " +
//       │       │               termsButton_ "Terms of service" (underlined)
//       │       ├── start_      (unused code) "Start upload", full width
//       │       ├── uploaded_   (used code) "Avatar has been uploaded"
//       │       ├── unfinished_ (used code, journal left) "Upload not finished"
//       │       └── finish_     (used code, journal left) "Finish upload"
//       └── spinner_  centred over the column until the summary arrives
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entrybuffer.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <string>

#include "app/models/vrchat/vrc_code.h"
#include "app/models/vrchat/vrc_code_state.h"
#include "app/widgets/avatar_image_widget.h"
#include "app/widgets/clipboard_field_widget.h"
#include "engine/async/task.h"
#include "engine/ui/app_bar.h"
#include "engine/ui/card.h"
#include "engine/ui/page.h"
#include "engine/ui/width_clamp.h"

namespace vorn {

class PublishScreen : public engine::Page {
 public:
  explicit PublishScreen(VrcCode code);
  ~PublishScreen() override { fitColumnSoon_.disconnect(); }

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;
  void dispose() override;
  void uncovered() override;

  const VrcCode& code() const { return code_; }
  const std::string& creator() const { return creator_; }
  bool loading() const { return loading_; }
  bool agreed() const { return agreed_; }

 private:
  // The avatar summary of the code, for its creator's name.
  engine::Task<void> getAvatarDetails();
  // The refusal's dialog, now or once the page is on top again.
  void reportDetailsFailed();
  void startUpload();
  // Whether a journal of this code is left over.
  engine::Task<void> checkJournal();
  // The page closes itself from the main loop, never inside a redraw.
  void closeSoon();
  // Narrows the column (and so the picture) until the page fits the view's
  // height.
  void fitColumn(int viewHeight);

  VrcCode code_;
  Glib::RefPtr<Gtk::EntryBuffer> codeController_;
  std::string creator_ = "...";
  bool loading_ = true;
  bool agreed_ = false;
  bool closing_ = false;
  bool detailsFailedUnseen_ = false;
  bool journalLeft_ = false;

  engine::ScopedShared<VrcCodeState>::Watch codes_;

  Gtk::Box root_;
  engine::AppBar appBar_;
  Gtk::Overlay overlay_;
  Gtk::ScrolledWindow scroll_;
  engine::WidthClamp clamp_;
  Gtk::Box column_;
  ClipboardField codeField_;
  engine::Card imageCard_;
  AvatarImage image_;
  Gtk::Box terms_;
  Gtk::CheckButton agree_;
  Gtk::Button termsButton_;
  Gtk::Button start_;
  Gtk::Label uploaded_;
  Gtk::Label unfinished_;
  Gtk::Button finish_;
  Gtk::Spinner spinner_;
  sigc::connection fitColumnSoon_;
};

}  // namespace vorn
