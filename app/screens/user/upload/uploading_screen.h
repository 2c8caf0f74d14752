// UploadingScreen: the page of a publish run. It starts the code's run
// (PublishOperation, the application's) as soon as it is shown, or shows
// the one that is going, rewrites its status line at each step, and closes
// itself when the avatar is published. A failure puts "Try again" (a new
// run, or the finish of one whose code is spent) and "Exit" in place of the
// progress indicator. Back navigation is refused: the page is left only by
// "Exit" or by the run's success. A run that ends while another page
// covers this one is acted on when it is uncovered. A run that ends while
// the window does not have the focus says so in a desktop notification.
//
//   root_ (vertical, centred)
//   ├── title_    "Uploading " + name (large)
//   ├── imageCard_ (card)
//   │   └── image_  AvatarImage of avatarId, without time stamp
//   ├── statusRow_
//   │   ├── errorIcon_    once it has failed
//   │   └── statusLabel_  the status line (in the error colour once failed)
//   ├── progress_ the share of the run's requests answered, while it goes on
//   ├── spinner_  while the run goes on
//   ├── actions_  once it has failed
//   │   ├── tryAgain_ "Try again"
//   │   └── exit_     "Exit" (.m3-error-button: error container colours)
//   └── warning_  "Do not close or hide the app or you risk loosing your upload" (error colour)
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/spinner.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/models/vrchat/publish_operation.h"
#include "app/models/vrchat/vrc_code.h"
#include "app/models/vrchat/vrc_code_state.h"
#include "app/widgets/avatar_image_widget.h"
#include "engine/async/task.h"
#include "engine/state/subscription.h"
#include "engine/ui/card.h"
#include "engine/ui/page.h"

namespace vorn {

class UploadingScreen : public engine::Page {
 public:
  UploadingScreen(std::string name, std::int64_t avatarId, VrcCode code);

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;
  void dispose() override;
  bool canPop() override { return false; }
  void uncovered() override;

  const std::string& statusText() const { return statusText_; }
  bool failed() const { return failed_; }
  double progress() const { return progressDone_; }

 private:
  // Shows the run's state; acts on its end once the page is on top.
  void onRunChanged();
  void actOnEnd();
  void tryAgain();
  // Replaces the status line (and, for a failure, shows "Exit") at once.
  void setStatus(const std::string& text);
  void setFailure(const std::string& text);
  void setProgress(double done);
  // A desktop notification of the run's end, when the user looks elsewhere.
  void notifyIfUnfocused(const std::string& title, const std::string& body);
  void close();

  std::string name_;
  std::int64_t avatarId_;
  VrcCode code_;

  // The buyer's shared code list, held while the page is shown so the run
  // replaces the list the other pages see.
  std::shared_ptr<VrcCodeState> codes_;
  std::shared_ptr<PublishOperation> run_;
  engine::Subscription runSubscription_;
  // The end of the run that this page has already acted on.
  bool endHandled_ = false;

  std::string statusText_ = "Obtaining details";
  bool failed_ = false;
  double progressDone_ = 0;

  Gtk::Box root_;
  Gtk::Label title_;
  engine::Card imageCard_;
  AvatarImage image_;
  Gtk::Box statusRow_;
  Gtk::Image errorIcon_;
  Gtk::Label statusLabel_;
  Gtk::ProgressBar progress_;
  Gtk::Spinner spinner_;
  Gtk::Box actions_;
  Gtk::Button tryAgain_;
  Gtk::Button exit_;
  Gtk::Label warning_;
};

}  // namespace vorn
