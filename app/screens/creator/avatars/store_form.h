// StoreForm: what the avatar edit page keeps for one web store: the
// product "Id" text, the variant texts (one controller per field), whether
// every variant counts, and whether the store's section is unfolded.
//
// The controllers are Gtk::EntryBuffers, so the texts live in the page's
// state whatever the section shows: variant fields hidden by the switch
// keep their texts.
#pragma once

#include <gtkmm/entrybuffer.h>

#include <string>
#include <vector>

#include "app/models/api/avatar.h"

namespace vorn {

struct StoreForm {
  // The variants key ("gumroad") and the section's title ("Gumroad").
  std::string key;
  std::string title;
  Glib::RefPtr<Gtk::EntryBuffer> id;
  std::vector<Glib::RefPtr<Gtk::EntryBuffer>> variants;
  bool allVariants = false;
  bool open = false;

  // The form of a record's store: one variant field per text of its list
  // (none when the key is missing); the switch on exactly when the list is
  // the single text "default".
  static StoreForm fromRecord(const Avatar& avatar, std::string key, std::string title, const std::string& id);

  // The list to save: "default" alone with the switch on, else the texts of
  // the non-empty fields in field order.
  std::vector<std::string> variantsToSave() const;
};

}  // namespace vorn
