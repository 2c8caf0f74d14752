#include "app/models/api/avatar_variants.h"

namespace vorn {

const std::vector<std::string>* AvatarVariants::find(const std::string& key) const {
  for (const Entry& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

void AvatarVariants::set(const std::string& key, std::vector<std::string> list) {
  for (Entry& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(list);
      return;
    }
  }
  entries_.emplace_back(key, std::move(list));
}

}  // namespace vorn
