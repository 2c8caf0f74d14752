// StoreSection: one web store's part of the avatar edit page, a full-width
// card that folds open. It shows a StoreForm of the page's state and
// changes it; after each change it asks the page to redraw.
//
//   StoreSection (Card)
//   └── column_
//       ├── header_ (button: expand icon, title; flips `open`)
//       └── body_ (cross-fade, 250 ms: nothing / open_)
//           └── open_
//               ├── divider, id_ "Id"
//               ├── switchRow_: allVariants_ switch, "Trigger on every product variant?"
//               └── variantsFade_ (cross-fade, 250 ms: variantsCard_ / nothing when on)
//                   └── variantsCard_ (raised card)
//                       ├── "Variants:", divider
//                       ├── rows_: per variant a field and a remove (minus) button
//                       └── add_ (plus) button
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/switch.h>

#include <functional>
#include <vector>

#include "app/screens/creator/avatars/store_form.h"
#include "engine/ui/card.h"
#include "engine/ui/cross_fade.h"
#include "engine/ui/text_field.h"

namespace vorn {

class StoreSection : public engine::Card {
 public:
  static constexpr unsigned kFadeMs = 250;

  // `form` belongs to the page and outlives the section.
  StoreSection(StoreForm& form, std::function<void()> changed);

  // Brings the widgets in line with the form.
  void update();

  Gtk::Button& header() { return header_; }
  Gtk::Switch& allVariantsSwitch() { return allVariants_; }
  Gtk::Button& addButton() { return add_; }

 private:
  void rebuildRows();

  StoreForm& form_;
  std::function<void()> changed_;
  // The controllers the rows show, to rebuild them only when they changed.
  std::vector<Glib::RefPtr<Gtk::EntryBuffer>> shownVariants_;

  Gtk::Box column_;
  Gtk::Button header_;
  Gtk::Box headerContent_;
  Gtk::Image expandIcon_;
  Gtk::Label title_;
  engine::CrossFade body_;
  Gtk::Box closed_;
  Gtk::Box open_;
  Gtk::Separator divider_;
  engine::TextField id_;
  Gtk::Box switchRow_;
  Gtk::Switch allVariants_;
  Gtk::Label switchLabel_;
  engine::CrossFade variantsFade_;
  Gtk::Box allChosen_;
  engine::Card variantsCard_;
  Gtk::Box variantsColumn_;
  Gtk::Label variantsTitle_;
  Gtk::Separator variantsDivider_;
  Gtk::Box rows_;
  Gtk::Button add_;
};

}  // namespace vorn
