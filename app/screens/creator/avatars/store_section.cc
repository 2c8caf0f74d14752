#include "app/screens/creator/avatars/store_section.h"

#include <atkmm/object.h>

#include <algorithm>
#include <utility>

#include "engine/ui/buttons.h"

namespace vorn {

StoreSection::StoreSection(StoreForm& form, std::function<void()> changed)
    : form_(form),
      changed_(std::move(changed)),
      column_(Gtk::ORIENTATION_VERTICAL),
      headerContent_(Gtk::ORIENTATION_HORIZONTAL, 8),
      title_(form.title),
      body_(kFadeMs),
      open_(Gtk::ORIENTATION_VERTICAL, 8),
      id_("Id"),
      switchRow_(Gtk::ORIENTATION_HORIZONTAL, 12),
      switchLabel_("Trigger on every product variant?"),
      variantsFade_(kFadeMs),
      variantsColumn_(Gtk::ORIENTATION_VERTICAL, 8),
      variantsTitle_("Variants:"),
      rows_(Gtk::ORIENTATION_VERTICAL, 8) {
  set_hexpand(true);

  expandIcon_.set_from_icon_name("pan-down-symbolic", Gtk::ICON_SIZE_BUTTON);
  title_.set_xalign(0);
  headerContent_.pack_start(expandIcon_, Gtk::PACK_SHRINK);
  headerContent_.pack_start(title_, Gtk::PACK_SHRINK);
  header_.add(headerContent_);
  header_.set_relief(Gtk::RELIEF_NONE);
  header_.get_accessible()->set_name(form.title);
  header_.signal_clicked().connect([this] {
    form_.open = !form_.open;
    changed_();
  });

  // The "Id" field shows the page's controller.
  id_.entry().set_buffer(form.id);
  // The accessible name tells the three "Id" fields apart.
  id_.entry().get_accessible()->set_name(form.title + " Id");

  allVariants_.set_valign(Gtk::ALIGN_CENTER);
  allVariants_.get_accessible()->set_name(form.title + ": " + switchLabel_.get_text());
  allVariants_.property_active().signal_changed().connect([this] {
    if (allVariants_.get_active() == form_.allVariants) return;
    form_.allVariants = allVariants_.get_active();
    changed_();
  });
  switchLabel_.set_xalign(0);
  switchRow_.pack_start(allVariants_, Gtk::PACK_SHRINK);
  switchRow_.pack_start(switchLabel_, Gtk::PACK_SHRINK);

  variantsTitle_.set_xalign(0);
  engine::styleIconButton(add_, "list-add-symbolic", "Add " + form.title + " variant");
  add_.set_halign(Gtk::ALIGN_START);
  add_.signal_clicked().connect([this] {
    form_.variants.push_back(Gtk::EntryBuffer::create());
    changed_();
  });
  variantsColumn_.set_border_width(12);
  variantsColumn_.pack_start(variantsTitle_, Gtk::PACK_SHRINK);
  variantsColumn_.pack_start(variantsDivider_, Gtk::PACK_SHRINK);
  variantsColumn_.pack_start(rows_, Gtk::PACK_SHRINK);
  variantsColumn_.pack_start(add_, Gtk::PACK_SHRINK);
  variantsCard_.get_style_context()->add_class("m3-card-elevated");
  variantsCard_.add(variantsColumn_);
  variantsFade_.addChild(variantsCard_, "variants");
  variantsFade_.addChild(allChosen_, "all");

  open_.set_border_width(12);
  open_.pack_start(divider_, Gtk::PACK_SHRINK);
  open_.pack_start(id_, Gtk::PACK_SHRINK);
  open_.pack_start(switchRow_, Gtk::PACK_SHRINK);
  open_.pack_start(variantsFade_, Gtk::PACK_SHRINK);
  body_.addChild(closed_, "closed");
  body_.addChild(open_, "open");
  body_.set_vhomogeneous(false);
  body_.set_interpolate_size(true);
  variantsFade_.set_vhomogeneous(false);
  variantsFade_.set_interpolate_size(true);

  column_.pack_start(header_, Gtk::PACK_SHRINK);
  column_.pack_start(body_, Gtk::PACK_SHRINK);
  add(column_);
  show_all();
  update();
}

void StoreSection::update() {
  expandIcon_.set_from_icon_name(form_.open ? "pan-up-symbolic" : "pan-down-symbolic", Gtk::ICON_SIZE_BUTTON);
  body_.set_visible_child(form_.open ? "open" : "closed");
  if (allVariants_.get_active() != form_.allVariants) allVariants_.set_active(form_.allVariants);
  // Hidden, not dropped: the fields keep their texts while the switch is on.
  variantsFade_.set_visible_child(form_.allVariants ? "all" : "variants");
  if (shownVariants_ != form_.variants) rebuildRows();
}

void StoreSection::rebuildRows() {
  shownVariants_ = form_.variants;
  for (Gtk::Widget* row : rows_.get_children()) rows_.remove(*row);
  for (std::size_t i = 0; i < form_.variants.size(); ++i) {
    const Glib::RefPtr<Gtk::EntryBuffer> controller = form_.variants[i];
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* field = Gtk::make_managed<engine::TextField>();
    field->entry().set_buffer(controller);
    field->entry().get_accessible()->set_name(form_.title + " variant " + std::to_string(i + 1));
    Gtk::Button* remove =
        engine::makeIconButton("list-remove-symbolic", "Remove " + form_.title + " variant " + std::to_string(i + 1));
    remove->set_valign(Gtk::ALIGN_CENTER);
    remove->signal_clicked().connect([this, controller] {
      auto found = std::find(form_.variants.begin(), form_.variants.end(), controller);
      if (found == form_.variants.end()) return;
      form_.variants.erase(found);
      changed_();
    });
    row->pack_start(*field, Gtk::PACK_EXPAND_WIDGET);
    row->pack_end(*remove, Gtk::PACK_SHRINK);
    row->show_all();
    rows_.pack_start(*row, Gtk::PACK_SHRINK);
  }
}

}  // namespace vorn
