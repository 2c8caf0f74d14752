#include "app/screens/user/upload/uploading_screen.h"

#include <atkmm/object.h>
#include <gtkmm/window.h>

#include <initializer_list>
#include <utility>

#include "engine/platform/gtk/platform.h"
#include "engine/ui/buttons.h"
#include "engine/ui/layout.h"
#include "engine/ui/navigator.h"

namespace vorn {

UploadingScreen::UploadingScreen(std::string name, std::int64_t avatarId, VrcCode code)
    : name_(std::move(name)),
      avatarId_(avatarId),
      code_(std::move(code)),
      root_(Gtk::ORIENTATION_VERTICAL, 16),
      title_("Uploading " + name_),
      image_(avatarId_, false),
      statusRow_(Gtk::ORIENTATION_HORIZONTAL, 8),
      actions_(Gtk::ORIENTATION_HORIZONTAL, 16),
      warning_("Do not close or hide the app or you risk loosing your upload") {
  title_.get_style_context()->add_class("m3-title-large");
  title_.set_line_wrap(true);
  title_.set_justify(Gtk::JUSTIFY_CENTER);

  image_.set_size_request(400, 300);
  imageCard_.add(image_);
  imageCard_.set_halign(Gtk::ALIGN_CENTER);

  statusLabel_.get_style_context()->add_class("m3-title-medium");
  statusLabel_.set_line_wrap(true);
  statusLabel_.set_justify(Gtk::JUSTIFY_CENTER);
  // A failure is told by its icon as well as its colour.
  errorIcon_.set_from_icon_name("dialog-error-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  errorIcon_.get_style_context()->add_class("m3-error-text");
  errorIcon_.get_accessible()->set_name("Failed");
  statusRow_.set_halign(Gtk::ALIGN_CENTER);
  statusRow_.pack_start(errorIcon_, Gtk::PACK_SHRINK);
  statusRow_.pack_start(statusLabel_, Gtk::PACK_SHRINK);

  progress_.set_size_request(400, -1);
  progress_.set_halign(Gtk::ALIGN_CENTER);
  progress_.get_accessible()->set_name("Upload progress");

  spinner_.set_size_request(40, 40);
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.get_accessible()->set_name("Uploading");

  engine::styleElevatedButton(exit_, "Exit");
  exit_.get_style_context()->add_class("m3-error-button");
  exit_.signal_clicked().connect([this] { close(); });
  engine::styleElevatedButton(tryAgain_, "Try again");
  tryAgain_.signal_clicked().connect([this] { tryAgain(); });
  actions_.set_halign(Gtk::ALIGN_CENTER);
  actions_.pack_start(tryAgain_, Gtk::PACK_SHRINK);
  actions_.pack_start(exit_, Gtk::PACK_SHRINK);

  warning_.get_style_context()->add_class("m3-error-text");
  warning_.set_line_wrap(true);
  warning_.set_justify(Gtk::JUSTIFY_CENTER);

  root_.set_valign(Gtk::ALIGN_CENTER);
  root_.set_halign(Gtk::ALIGN_CENTER);
  engine::setHorizontalMargins(root_, 24);
  for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*>{&title_, &imageCard_, &statusRow_, &progress_,
                                                                &spinner_, &actions_, &warning_}) {
    root_.pack_start(*child, Gtk::PACK_SHRINK);
  }
  root_.show_all();
  // Shown by redraw() according to the state.
  spinner_.set_no_show_all(true);
  progress_.set_no_show_all(true);
  errorIcon_.set_no_show_all(true);
  actions_.set_no_show_all(true);
  actions_.hide();
  redraw();
}

void UploadingScreen::initState() {
  codes_ = vrcCodeStateProvider().acquire();
  run_ = PublishOperation::start(code_.code, avatarId_);
  runSubscription_ = run_->observe(whileMounted([this] { onRunChanged(); }));
  onRunChanged();
}

void UploadingScreen::redraw() {
  statusLabel_.set_text(statusText_);
  if (failed_) statusLabel_.get_style_context()->add_class("m3-error-text");
  errorIcon_.set_visible(failed_);
  progress_.set_fraction(progressDone_);
  progress_.set_visible(!failed_);
  spinner_.set_visible(!failed_);
  spinner_.property_active() = !failed_;
  actions_.set_visible(failed_);
}

// Only the view goes: the run is the application's and goes on.
void UploadingScreen::dispose() {
  runSubscription_.reset();
  run_.reset();
  codes_.reset();
}

void UploadingScreen::onRunChanged() {
  if (!run_) return;
  if (run_->running()) {
    setStatus(run_->statusText());
    setProgress(run_->progress());
    return;
  }
  if (endHandled_) return;
  endHandled_ = true;
  if (run_->failure()) {
    notifyIfUnfocused("Upload failed", name_ + ": " + *run_->failure());
  } else {
    notifyIfUnfocused("Upload finished", name_ + " is on your VRChat account");
  }
  actOnEnd();
}

// A failure is shown at once, covered or not; the page closes after a
// success only from the top, so a covered one closes once uncovered.
void UploadingScreen::actOnEnd() {
  if (!run_ || run_->running()) return;
  if (run_->failure()) {
    setFailure(*run_->failure());
    return;
  }
  close();
}

void UploadingScreen::uncovered() { actOnEnd(); }

void UploadingScreen::tryAgain() {
  if (!run_ || run_->running()) return;
  failed_ = false;
  endHandled_ = false;
  statusText_ = "Obtaining details";
  progressDone_ = 0;
  statusLabel_.get_style_context()->remove_class("m3-error-text");
  redraw();
  runSubscription_.reset();
  run_ = PublishOperation::start(code_.code, avatarId_);
  runSubscription_ = run_->observe(whileMounted([this] { onRunChanged(); }));
  onRunChanged();
}

void UploadingScreen::setStatus(const std::string& text) {
  statusText_ = text;
  redraw();
}

void UploadingScreen::setFailure(const std::string& text) {
  statusText_ = text;
  failed_ = true;
  redraw();
  exit_.grab_focus();
}

void UploadingScreen::setProgress(double done) {
  progressDone_ = done;
  progress_.set_fraction(done);
}

void UploadingScreen::notifyIfUnfocused(const std::string& title, const std::string& body) {
  auto* window = dynamic_cast<Gtk::Window*>(root_.get_toplevel());
  if (window != nullptr && window->is_active()) return;
  engine::Platform::instance().notifications().show("publish-run", title, body);
}

void UploadingScreen::close() {
  engine::Navigator* shownBy = navigator();
  if (shownBy == nullptr || shownBy->top() != this) return;
  shownBy->pop();
}

}  // namespace vorn
