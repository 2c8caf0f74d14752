#include "app/screens/creator/avatars/edit_avatar_screen.h"

#include <atkmm/object.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "app/constants.h"
#include "app/screens/creator/avatars/image_size.h"
#include "app/screens/creator/avatars/text_colours.h"
#include "app/widgets/thumbnail_cache.h"
#include "engine/async/operation.h"
#include "engine/async/sleep.h"
#include "engine/platform/gtk/platform.h"
#include "engine/ui/alert_dialog.h"
#include "engine/ui/buttons.h"
#include "engine/ui/layout.h"
#include "engine/ui/navigator.h"

namespace vorn {
namespace {

// How long the time-stamped address is shown before the plain one, which
// then fetches the new picture past the emptied cache.
constexpr std::chrono::milliseconds kPlainAddressAfter{50};

std::string tagLabel(AvatarTags tag) {
  switch (tag) {
    case AvatarTags::nsfw:
      return "Sexually Suggestive";
    case AvatarTags::adultThemes:
      return "Adult Language and Themes";
    case AvatarTags::graphicViolence:
      return "Graphic Violence";
    case AvatarTags::gore:
      return "Excessive Gore";
    case AvatarTags::horror:
      return "Extreme Horror";
    case AvatarTags::empty:
      break;
  }
  return "";
}

// Built outside the coroutine: GCC cannot take a braced list of strings
// into a coroutine frame.
std::vector<std::string> pngOnly() { return {"png"}; }

// Sends the picture, read again from its file. The status is not looked at:
// a refused upload shows the service's current picture all the same.
engine::Task<void> sendThumbnail(std::int64_t avatarId, std::string path) {
  engine::Bytes png = co_await engine::Platform::instance().files().readBytes(path);
  co_await Avatar::uploadThumbnail(avatarId, std::move(png));
}

}  // namespace

AvatarEditScreen::AvatarEditScreen(std::shared_ptr<Avatar> avatar, std::function<void()> onSaved)
    : avatar_(std::move(avatar)),
      onSaved_(std::move(onSaved)),
      stores_{{StoreForm::fromRecord(*avatar_, "gumroad", "Gumroad", avatar_->gumroad),
               StoreForm::fromRecord(*avatar_, "shopify", "Shopify", avatar_->shopify),
               StoreForm::fromRecord(*avatar_, "jinxxy", "Jinxxy", avatar_->jinxxy)}},
      avatarName_(avatar_->name),
      column_(Gtk::ORIENTATION_VERTICAL),
      image_(avatar_->id, false),
      thumbnailTitleColumn_(Gtk::ORIENTATION_VERTICAL, 2),
      uploadTitle_("Upload Thumbnail"),
      uploadNote_("will apply immediatly"),
      form_(Gtk::ORIENTATION_VERTICAL, 12),
      name_("Name"),
      url_("Store page url"),
      urlWarning_(Gtk::ORIENTATION_HORIZONTAL, 4),
      urlWarningText_(" Having a page url will result in the avatar appearing in the discovery tab"),
      platformLabel_("Selected platform"),
      tags_(Gtk::ORIENTATION_VERTICAL, 4) {
  buildThumbnailPanel();
  buildForm();
  buildBody();

  engine::styleFab(save_, "media-floppy-symbolic", "Save avatar details");
  engine::floatAtBottomEnd(save_);
  save_.signal_clicked().connect([this] { tasks().spawn(save()); });
  // Enter in a line of the form saves, as the button does.
  for (engine::TextField* field : {&name_, &url_}) {
    field->signalSubmit().connect([this] { tasks().spawn(save()); });
  }

  root_.add(column_);
  root_.add_overlay(save_);
  root_.show_all();
}

// The thumbnail panel: a tap chooses and uploads a new picture.
void AvatarEditScreen::buildThumbnailPanel() {
  paintText(uploadTitle_, nullptr, 18, true);
  paintText(uploadNote_, kHintGrey, 12);
  thumbnailTitleColumn_.set_border_width(8);
  thumbnailTitleColumn_.pack_start(uploadTitle_, Gtk::PACK_SHRINK);
  thumbnailTitleColumn_.pack_start(uploadNote_, Gtk::PACK_SHRINK);
  thumbnailTitle_.add(thumbnailTitleColumn_);
  thumbnailTitle_.set_halign(Gtk::ALIGN_CENTER);
  thumbnailTitle_.set_valign(Gtk::ALIGN_START);
  thumbnailTitle_.set_margin_top(8);
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  spinner_.set_size_request(48, 48);
  spinner_.set_no_show_all(true);
  thumbnailStack_.add(image_);
  thumbnailStack_.add_overlay(spinner_);
  thumbnailStack_.add_overlay(thumbnailTitle_);
  thumbnail_.add(thumbnailStack_);
  thumbnail_.set_size_request(kPanelWidth, -1);
  // 4:3 whatever the height of the form beside it.
  thumbnail_.set_valign(Gtk::ALIGN_START);
  thumbnail_.setAccessibleName("Upload Thumbnail");
  thumbnail_.setOnActivate([this] { tasks().spawn(chooseThumbnail()); });
}

// Name, store page (with its warning), platform, content tags and a section
// per web store.
void AvatarEditScreen::buildForm() {
  name_.setText(avatar_->name);
  name_.signalChanged().connect([this] {
    avatarName_ = name_.text();
    requestRedraw();
  });
  url_.setText(avatar_->url);
  urlWarningIcon_.set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_BUTTON);
  paintIcon(urlWarningIcon_, kWarningOrange);
  paintText(urlWarningText_, kWarningOrange);
  urlWarningText_.set_line_wrap(true);
  urlWarningText_.set_max_width_chars(60);  // wraps within the form's width
  urlWarningText_.set_xalign(0);
  urlWarning_.pack_start(urlWarningIcon_, Gtk::PACK_SHRINK);
  urlWarning_.pack_start(urlWarningText_, Gtk::PACK_SHRINK);

  platformLabel_.set_xalign(0);
  platformLabel_.set_mnemonic_widget(platform_);
  for (PlatformType platform : kPlatformTypes) {
    platform_.append(std::to_string(platformIndex(platform)), platformName(platform));
  }
  platform_.set_active(platformIndex(avatar_->platform));
  platform_.set_hexpand(true);
  platform_.get_accessible()->set_name("Selected platform");
  // Written into the record at once, saved or not.
  platform_.signal_changed().connect([this] {
    const int index = platform_.get_active_row_number();
    if (syncing_ || index < 0) return;
    avatar_->platform = kPlatformTypes[static_cast<std::size_t>(index)];
    requestRedraw();
  });
  buildTagBoxes();

  form_.set_size_request(kPanelWidth, -1);
  form_.pack_start(name_, Gtk::PACK_SHRINK);
  form_.pack_start(url_, Gtk::PACK_SHRINK);
  form_.pack_start(urlWarning_, Gtk::PACK_SHRINK);
  form_.pack_start(platformLabel_, Gtk::PACK_SHRINK);
  form_.pack_start(platform_, Gtk::PACK_SHRINK);
  form_.pack_start(tags_, Gtk::PACK_SHRINK);
  for (StoreForm& store : stores_) {
    sections_.push_back(std::make_unique<StoreSection>(store, [this] { requestRedraw(); }));
    form_.pack_start(*sections_.back(), Gtk::PACK_SHRINK);
  }
}

// The tag boxes edit the record's own list at once.
void AvatarEditScreen::buildTagBoxes() {
  for (AvatarTags tag : kChoosableTags) {
    auto box = std::make_unique<Gtk::CheckButton>(tagLabel(tag));
    box->signal_toggled().connect([this, tag, shown = box.get()] {
      if (syncing_) return;
      std::vector<AvatarTags>& tags = avatar_->tags;
      if (shown->get_active()) {
        tags.push_back(tag);
      } else if (auto found = std::find(tags.begin(), tags.end(), tag); found != tags.end()) {
        tags.erase(found);
      }
      requestRedraw();
    });
    tags_.pack_start(*box, Gtk::PACK_SHRINK);
    tagBoxes_.push_back(std::move(box));
  }
}

// The form beside or under the thumbnail, scrolled below the app bar.
void AvatarEditScreen::buildBody() {
  // Side by side when the window is wide enough, else one under the other.
  body_.set_selection_mode(Gtk::SELECTION_NONE);
  // Not homogeneous: one under the other, each row is as tall as its own
  // child, so no blank is left below the thumbnail.
  body_.set_homogeneous(false);
  body_.set_min_children_per_line(1);
  body_.set_max_children_per_line(2);
  body_.set_halign(Gtk::ALIGN_CENTER);
  body_.set_valign(Gtk::ALIGN_START);
  body_.set_column_spacing(24);
  body_.set_row_spacing(24);
  body_.set_margin_top(16);
  body_.set_margin_bottom(engine::kFloatingButtonClearance);  // room for the floating button
  body_.add(thumbnail_);
  body_.add(form_);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(body_);
  scroller_.set_vexpand(true);
  // A long name shrinks the title rather than losing its end.
  appBar_.scaleTitleToFit();
  column_.pack_start(appBar_, Gtk::PACK_SHRINK);
  column_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
}

void AvatarEditScreen::initState() { redraw(); }

void AvatarEditScreen::redraw() {
  appBar_.setTitle("Editing Avatar " + avatarName_);
  spinner_.set_visible(uploading_);
  if (uploading_) {
    spinner_.start();
  } else {
    spinner_.stop();
  }
  syncing_ = true;
  if (platform_.get_active_row_number() != platformIndex(avatar_->platform)) {
    platform_.set_active(platformIndex(avatar_->platform));
  }
  showTags();
  syncing_ = false;
  for (const std::unique_ptr<StoreSection>& section : sections_) section->update();
}

void AvatarEditScreen::showTags() {
  const std::vector<AvatarTags>& tags = avatar_->tags;
  for (std::size_t i = 0; i < kChoosableTags.size(); ++i) {
    const bool chosen = std::find(tags.begin(), tags.end(), kChoosableTags[i]) != tags.end();
    if (tagBoxes_[i]->get_active() != chosen) tagBoxes_[i]->set_active(chosen);
  }
}

// Not a coroutine itself: the form is copied at once, and what is awaited is
// the record's own update, which the page may not outlive.
engine::Task<bool> AvatarEditScreen::applyUpdate() {
  Avatar& record = *avatar_;
  // Exactly as typed, without trimming. The tags are already the record's.
  record.name = name_.text();
  record.url = url_.text();
  record.gumroad = stores_[0].id->get_text();
  record.shopify = stores_[1].id->get_text();
  record.jinxxy = stores_[2].id->get_text();
  // The three stores' keys are always written; other keys stay as they were.
  for (const StoreForm& store : stores_) record.variants.set(store.key, store.variantsToSave());
  return record.update();
}

engine::Task<void> AvatarEditScreen::save() {
  bool saved = false;
  try {
    // Sent in full even if the creator goes back before the answer.
    saved = co_await engine::startOperation(applyUpdate());
  } catch (const std::exception&) {
    // A failed request ends the save; the page stays with what was typed.
    co_return;
  }
  if (!saved) co_return;
  leaveSaved();
}

void AvatarEditScreen::leaveSaved() {
  engine::Navigator* shownBy = navigator();
  if (shownBy == nullptr) return;
  if (shownBy->top() != this) {
    leaveWhenUncovered_ = true;
    return;
  }
  leaveWhenUncovered_ = false;
  std::function<void()> onSaved = onSaved_;
  shownBy->pop();
  if (onSaved) onSaved();
}

void AvatarEditScreen::uncovered() {
  if (leaveWhenUncovered_) leaveSaved();
}

engine::Task<void> AvatarEditScreen::chooseThumbnail() {
  engine::Platform& platform = engine::Platform::instance();
  const std::optional<std::string> path = co_await platform.fileChooser().chooseFile("Thumbnail (1200x900)", pngOnly());
  if (!path) co_return;
  const std::optional<ImageSize> size = co_await decodeImageSize(co_await platform.files().readBytes(*path));
  // Not an image: nothing is shown and nothing is sent.
  if (!size) co_return;
  if (size->width != kThumbnailWidth || size->height != kThumbnailHeight) {
    showImageError();
    co_return;
  }
  uploading_ = true;
  requestRedraw();
  try {
    co_await engine::startOperation(sendThumbnail(avatar_->id, *path));
  } catch (const std::exception&) {
    // No response: the indicator keeps turning until the page is left.
    co_return;
  }
  showNewThumbnail();
}

void AvatarEditScreen::showImageError() {
  auto dialog =
      std::make_unique<engine::AlertDialog>("Image error", "Image needs to be 1200 pixels wide by 900 pixel high");
  paintText(dialog->titleLabel(), kWarningOrange);
  paintText(dialog->textLabel(), kWarningOrange);
  navigator()->showDialog(std::move(dialog));
}

void AvatarEditScreen::showNewThumbnail() {
  // The old picture may sit in the cache under the plain address; the
  // time-stamped one asks the CDN at once.
  ThumbnailCache::shared().clear();
  uploading_ = false;
  image_.setAvatar(avatar_->id, true);
  requestRedraw();
  tasks().spawn(showStoredThumbnail());
}

engine::Task<void> AvatarEditScreen::showStoredThumbnail() {
  co_await engine::sleepFor(kPlainAddressAfter);
  image_.setAvatar(avatar_->id, false);
  requestRedraw();
}

}  // namespace vorn
