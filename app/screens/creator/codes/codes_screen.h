// CodesScreen: the creator's overview of codes, one of the main screen's
// destinations. It lists the creator's avatars with their number of codes,
// "New Code" and "View" on each; the search bar looks up any code by its
// text; the limit bounds how many codes are fetched. It reloads whenever the
// user comes back from a page it opened.
//
//   root_ (overlay)
//   ├── refresh_ (MaterialRefresh, displacement 80)
//   │   └── content_ (vertical; always scrollable)
//   │       ├── empty_ (centred column)                      (no avatars)
//   │       │   ├── noAvatars_ "No avatars exist!" (large)
//   │       │   └── hint_      "Goto the avatar tab and create one"
//   │       └── listing_ (vertical, 65 from the top: below the search bar)
//   │           ├── limitRow_: limitField_ "Limit" (50 wide) · slider_ 1–1000
//   │           ├── line_ (grey, 1 high)
//   │           └── rows_ (CardGrid: wrapping, centred): per avatar a card
//   │               400 wide: count · name … "New Code" · "View"
//   ├── searchBar_ (search icon, hint "Code"; across the top, over the list)
//   └── refreshButton_ (round floating button "Refresh", bottom right)
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scale.h>
#include <gtkmm/separator.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/models/api/code.h"
#include "app/screens/creator/codes/code_limit.h"
#include "app/widgets/card_grid.h"
#include "app/widgets/material_refresh.h"
#include "app/widgets/refresh_handle.h"
#include "engine/async/operation.h"
#include "engine/async/task.h"
#include "engine/ui/page.h"
#include "engine/ui/text_field.h"

namespace vorn {

class CodesScreen : public engine::Page {
 public:
  static constexpr double kDisplacement = 80;

  CodesScreen();

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;

  // The refresh action: the avatars with at most the current limit of codes.
  engine::Task<void> refreshCodes();
  // Looks up the search bar's text and opens the code, or says it failed.
  engine::Task<void> search();

  const CodeLimit& limit() const { return limit_; }
  const std::vector<std::shared_ptr<AvatarCodeList>>& avatars() const { return avatars_; }
  RefreshHandle& refreshHandle() { return refreshHandle_; }

 private:
  void showContent();
  std::unique_ptr<Gtk::Widget> makeAvatarRow(const std::shared_ptr<AvatarCodeList>& avatar);
  engine::Task<void> newCode(std::shared_ptr<AvatarCodeList> avatar);
  void view(const std::shared_ptr<AvatarCodeList>& avatar);
  // What the pages opened from here run when the user comes back: a reload,
  // while this page is still shown.
  std::function<void()> reloadOnBack();
  engine::Task<void> reloadAfter(engine::Operation<void> back);

  void onLimitEdited();
  void onSliderMoved();
  bool onSliderReleased();
  bool startMove(bool byWheel);
  void setLimitText(const std::string& text);

  CodeLimit limit_;
  std::vector<std::shared_ptr<AvatarCodeList>> avatars_;
  bool rowsStale_ = true;
  // Set while the page itself changes the field or the slider, whose
  // signals then are no edit of the user's.
  bool updatingLimit_ = false;
  bool sliderMoved_ = false;
  // Set while a turn of the mouse wheel moves the slider: such a move has no
  // release to wait for, so it reloads at once.
  bool wheelTurning_ = false;

  RefreshHandle refreshHandle_;
  Gtk::Overlay root_;
  MaterialRefresh refresh_;
  Gtk::Box content_;
  Gtk::Box empty_;
  Gtk::Label noAvatars_;
  Gtk::Label hint_;
  Gtk::Box listing_;
  Gtk::Box limitRow_;
  engine::TextField limitField_;
  Gtk::Scale slider_;
  Gtk::Separator line_;
  CardGrid rows_;
  engine::TextField searchBar_;
  Gtk::Button refreshButton_;
};

}  // namespace vorn
