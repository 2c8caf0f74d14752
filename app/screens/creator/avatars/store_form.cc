#include "app/screens/creator/avatars/store_form.h"

#include <utility>

namespace vorn {
namespace {

constexpr const char* kEveryVariant = "default";

}  // namespace

StoreForm StoreForm::fromRecord(const Avatar& avatar, std::string key, std::string title, const std::string& id) {
  StoreForm form;
  form.id = Gtk::EntryBuffer::create(id);
  if (const std::vector<std::string>* list = avatar.variants.find(key)) {
    for (const std::string& text : *list) form.variants.push_back(Gtk::EntryBuffer::create(text));
    form.allVariants = list->size() == 1 && list->front() == kEveryVariant;
  }
  form.key = std::move(key);
  form.title = std::move(title);
  return form;
}

std::vector<std::string> StoreForm::variantsToSave() const {
  if (allVariants) return {kEveryVariant};
  std::vector<std::string> texts;
  for (const Glib::RefPtr<Gtk::EntryBuffer>& variant : variants) {
    std::string text = variant->get_text();
    if (!text.empty()) texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace vorn
