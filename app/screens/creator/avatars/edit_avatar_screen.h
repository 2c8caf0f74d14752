// AvatarEditScreen: changes one avatar record: name, store page, platform,
// content tags, and per web store the product id and the variants that
// count; uploads a new thumbnail, which the service applies at once.
//
//   root_ (overlay)
//   ├── column_ (vertical)
//   │   ├── appBar_ "Editing Avatar " + the typed name
//   │   └── scroller_ → body_ (flow: side by side when wide, else stacked)
//   │       ├── thumbnail_ (clickable card, 500 wide) → thumbnailStack_
//   │       │   ├── image_ AvatarImage of the record
//   │       │   ├── spinner_ (centred, while uploading)
//   │       │   └── thumbnailTitle_ card: "Upload Thumbnail", "will apply immediatly"
//   │       └── form_ (500 wide)
//   │           ├── name_ "Name", url_ "Store page url"
//   │           ├── urlWarning_ (orange icon and text)
//   │           ├── platformLabel_ "Selected platform", platform_ (drop-down)
//   │           ├── tags_: one check box per choosable tag
//   │           └── sections_: Gumroad, Shopify, Jinxxy (StoreSection)
//   └── save_ (round floating button "Save avatar details")
//
// The record is the avatars page's own object. Platform and tags change in
// it at once; everything else only with a save. A save that the service
// takes closes the page and then runs onSaved.
//
// The save and the thumbnail upload belong to the record, not to the page:
// once sent they run on if the creator leaves, and only what follows them
// here (closing the page, showing the new picture) needs the page.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/models/api/avatar.h"
#include "app/screens/creator/avatars/store_form.h"
#include "app/screens/creator/avatars/store_section.h"
#include "app/widgets/avatar_image_widget.h"
#include "engine/async/task.h"
#include "engine/ui/app_bar.h"
#include "engine/ui/card.h"
#include "engine/ui/page.h"
#include "engine/ui/text_field.h"

namespace vorn {

class AvatarEditScreen : public engine::Page {
 public:
  static constexpr int kThumbnailWidth = 1200;
  static constexpr int kThumbnailHeight = 900;
  static constexpr int kPanelWidth = 500;

  AvatarEditScreen(std::shared_ptr<Avatar> avatar, std::function<void()> onSaved);

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;
  void uncovered() override;

  // Copies the form into the record and saves it; the result is update's.
  // The save's task holds nothing of the page.
  engine::Task<bool> applyUpdate();

  const Avatar& avatar() const { return *avatar_; }
  bool uploading() const { return uploading_; }
  const std::string& avatarName() const { return avatarName_; }
  AvatarImage& image() { return image_; }
  StoreForm& store(std::size_t index) { return stores_[index]; }

 private:
  // The constructor's sections, in the order of the widget tree above.
  void buildThumbnailPanel();
  void buildForm();
  void buildTagBoxes();
  void buildBody();

  engine::Task<void> save();
  // After a save: this page leaves (now from the top, or once it is on top
  // again), never the page that covers it.
  void leaveSaved();
  engine::Task<void> chooseThumbnail();
  void showImageError();
  void showNewThumbnail();
  engine::Task<void> showStoredThumbnail();
  void showTags();

  std::shared_ptr<Avatar> avatar_;
  std::function<void()> onSaved_;
  bool leaveWhenUncovered_ = false;
  // The three stores in section order: Gumroad, Shopify, Jinxxy.
  std::array<StoreForm, 3> stores_;
  bool uploading_ = false;
  std::string avatarName_;
  bool syncing_ = false;

  Gtk::Overlay root_;
  Gtk::Box column_;
  engine::AppBar appBar_;
  Gtk::ScrolledWindow scroller_;
  Gtk::FlowBox body_;
  engine::Card thumbnail_;
  Gtk::Overlay thumbnailStack_;
  AvatarImage image_;
  Gtk::Spinner spinner_;
  engine::Card thumbnailTitle_;
  Gtk::Box thumbnailTitleColumn_;
  Gtk::Label uploadTitle_;
  Gtk::Label uploadNote_;
  Gtk::Box form_;
  engine::TextField name_;
  engine::TextField url_;
  Gtk::Box urlWarning_;
  Gtk::Image urlWarningIcon_;
  Gtk::Label urlWarningText_;
  Gtk::Label platformLabel_;
  Gtk::ComboBoxText platform_;
  Gtk::Box tags_;
  std::vector<std::unique_ptr<Gtk::CheckButton>> tagBoxes_;
  std::vector<std::unique_ptr<StoreSection>> sections_;
  Gtk::Button save_;
};

}  // namespace vorn
