#include "engine/state/observer_list.h"

#include <utility>
#include <vector>

namespace vorn::engine::detail {

std::uint64_t ObserverList::add(Callback callback) {
  std::uint64_t id = nextId_++;
  callbacks_.emplace(id, std::make_shared<Callback>(std::move(callback)));
  return id;
}

void ObserverList::remove(std::uint64_t id) { callbacks_.erase(id); }

void ObserverList::notify() {
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Callback>>> round(callbacks_.begin(), callbacks_.end());
  for (auto& [id, callback] : round) {
    if (contains(id)) (*callback)();
  }
}

}  // namespace vorn::engine::detail
