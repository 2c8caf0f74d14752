// ThumbnailCache: the thumbnails already fetched, shared by every
// AvatarImage and keyed by address, so a card built again (or another page
// showing the same avatar) reuses the image instead of fetching it anew.
//
// An entry keeps the fetched bytes and the picture decoded at the size it
// was last shown. The cache is bounded in bytes, not entries, and small:
// the cards near the view hold their own pictures, so the cache only
// spares a fetch and a decode when the user scrolls back a little. Past
// its budget it lets go of the least recently used pictures first (their
// bytes can be decoded again), then of whole entries. Pictures that a view
// still shows stay alive with that view whatever the cache drops.
#pragma once

#include <cairomm/surface.h>
#include <glibmm/bytes.h>

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace vorn {

class ThumbnailCache {
 public:
  struct Entry {
    Glib::RefPtr<const Glib::Bytes> bytes;
    Cairo::RefPtr<Cairo::ImageSurface> picture;  // may be empty
  };

  static constexpr std::size_t kDefaultBudget = 8u << 20;

  explicit ThumbnailCache(std::size_t budget = kDefaultBudget) : budget_(budget) {}
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  // The cache of the process.
  static ThumbnailCache& shared();

  // The entry of `address`, now the most recently used; nothing when absent.
  std::optional<Entry> find(const std::string& address);
  // Keeps (or replaces) the entry of `address`.
  void store(const std::string& address, Entry entry);
  // Forgets one address, or everything.
  void evict(const std::string& address);
  void clear();

  void setBudget(std::size_t budget);
  std::size_t budget() const { return budget_; }
  // Bytes held: fetched bytes plus decoded pixels.
  std::size_t held() const { return held_; }
  std::size_t entries() const { return index_.size(); }

 private:
  struct Slot {
    std::string address;
    Entry entry;
  };
  using Order = std::list<Slot>;

  static std::size_t weightOf(const Entry& entry);
  void trim();

  std::size_t budget_;
  std::size_t held_ = 0;
  Order order_;  // most recently used first
  std::unordered_map<std::string, Order::iterator> index_;
};

}  // namespace vorn
