// AvatarCodes: the codes of one avatar, each with when it was made, its text
// and whether it is used. A used code can be reset, any code opened in the
// lookup page, and every code of the avatar reset at once.
//
//   root_ (overlay)
//   ├── column_ (vertical)
//   │   ├── appBar_ name + "'s Codes"
//   │   └── refresh_ (MaterialRefresh: a pull or refreshHandle_ reloads)
//   │       └── content_ (vertical; always scrollable)
//   │           ├── empty_ (centred column)                      (no codes)
//   │           │   ├── noCodes_ "No generated codes!" (large)
//   │           │   └── hint_    "Go generate some on the previous page"
//   │           └── listing_ (vertical)                            (codes)
//   │               ├── resetAll_ "Reset all codes" (full width)
//   │               └── cards_ (CardGrid: wrapping rows of 500 wide cards,
//   │                   │   built only near the view, for long lists)
//   │                   └── per code: created; "Reset" · "Used"/"Unused" ·
//   │                       "View"; the code
//   └── refreshButton_ (round floating button "Refresh", bottom right)
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/models/api/code.h"
#include "app/widgets/card_grid.h"
#include "app/widgets/material_refresh.h"
#include "app/widgets/refresh_handle.h"
#include "engine/async/operation.h"
#include "engine/async/task.h"
#include "engine/ui/app_bar.h"
#include "engine/ui/navigator.h"
#include "engine/ui/page.h"

namespace vorn {

class AvatarCodes : public engine::Page {
 public:
  // `avatar` is the codes page's entry, shown until a reload brings a
  // fresher one; every reload asks for at most `limit` codes (1 to 1000).
  AvatarCodes(std::shared_ptr<AvatarCodeList> avatar, std::int64_t limit);

  // Pushes the page on `navigator`; `onBack` runs when the user has gone
  // back from it.
  static void open(engine::Navigator& navigator, std::shared_ptr<AvatarCodeList> avatar, std::function<void()> onBack,
                   std::int64_t limit);

  Gtk::Widget& widget() override { return root_; }
  void initState() override;
  void redraw() override;

  // The refresh action: takes this avatar's entry from a fresh listing.
  engine::Task<void> refresh();

  const std::shared_ptr<AvatarCodeList>& avatar() const { return avatar_; }
  std::int64_t limit() const { return limit_; }
  RefreshHandle& refreshHandle() { return refreshHandle_; }

 private:
  void showCodes();
  std::unique_ptr<Gtk::Widget> makeCodeCard(const std::shared_ptr<Code>& code);
  engine::Task<void> resetCode(std::shared_ptr<Code> code);
  engine::Task<void> resetAll();
  void view(const std::shared_ptr<Code>& code);
  engine::Task<void> reloadAfter(engine::Operation<void> back);

  std::shared_ptr<AvatarCodeList> avatar_;
  std::int64_t limit_;

  RefreshHandle refreshHandle_;
  Gtk::Overlay root_;
  Gtk::Box column_;
  engine::AppBar appBar_;
  MaterialRefresh refresh_;
  Gtk::Box content_;
  Gtk::Box empty_;
  Gtk::Label noCodes_;
  Gtk::Label hint_;
  Gtk::Box listing_;
  Gtk::Button resetAll_;
  CardGrid cards_;
  Gtk::Button refreshButton_;
};

}  // namespace vorn
