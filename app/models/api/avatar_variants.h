// AvatarVariants: per store ("gumroad", "shopify", "jinxxy", or any other
// key the service sent), the product variants whose purchase counts. A
// list holding exactly the one text "default" means every variant.
//
// Keys keep the order in which they were first put in: the order the
// service sent them, then keys added by a save. Putting a list under an
// existing key replaces it in place; other keys are never dropped, so a
// record written back carries every key it was read with.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vorn {

class AvatarVariants {
 public:
  using Entry = std::pair<std::string, std::vector<std::string>>;

  // The list under `key`, or nullptr when the key is absent.
  const std::vector<std::string>* find(const std::string& key) const;
  // Puts `list` under `key` (in place when present, else at the end).
  void set(const std::string& key, std::vector<std::string> list);
  bool contains(const std::string& key) const { return find(key) != nullptr; }

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  bool operator==(const AvatarVariants&) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace vorn
