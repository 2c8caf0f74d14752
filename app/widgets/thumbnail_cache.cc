#include "app/widgets/thumbnail_cache.h"

#include <utility>

namespace vorn {

ThumbnailCache& ThumbnailCache::shared() {
  static ThumbnailCache cache;
  return cache;
}

std::size_t ThumbnailCache::weightOf(const Entry& entry) {
  std::size_t weight = entry.bytes ? entry.bytes->get_size() : 0;
  if (entry.picture) weight += static_cast<std::size_t>(entry.picture->get_stride()) * entry.picture->get_height();
  return weight;
}

std::optional<ThumbnailCache::Entry> ThumbnailCache::find(const std::string& address) {
  auto found = index_.find(address);
  if (found == index_.end()) return std::nullopt;
  order_.splice(order_.begin(), order_, found->second);
  return found->second->entry;
}

void ThumbnailCache::store(const std::string& address, Entry entry) {
  evict(address);
  held_ += weightOf(entry);
  order_.push_front(Slot{address, std::move(entry)});
  index_[address] = order_.begin();
  trim();
}

void ThumbnailCache::evict(const std::string& address) {
  auto found = index_.find(address);
  if (found == index_.end()) return;
  held_ -= weightOf(found->second->entry);
  order_.erase(found->second);
  index_.erase(found);
}

void ThumbnailCache::clear() {
  order_.clear();
  index_.clear();
  held_ = 0;
}

void ThumbnailCache::setBudget(std::size_t budget) {
  budget_ = budget;
  trim();
}

void ThumbnailCache::trim() {
  // Pictures first, oldest first: they weigh most and can be decoded again
  // from the bytes.
  for (auto slot = order_.rbegin(); held_ > budget_ && slot != order_.rend(); ++slot) {
    if (!slot->entry.picture) continue;
    held_ -= weightOf(slot->entry);
    slot->entry.picture.clear();
    held_ += weightOf(slot->entry);
  }
  while (held_ > budget_ && !order_.empty()) evict(order_.back().address);
}

}  // namespace vorn
