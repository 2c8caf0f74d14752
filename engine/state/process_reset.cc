#include "engine/state/process_reset.h"

#include <utility>
#include <vector>

namespace vorn::engine {
namespace {

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> registered;
  return registered;
}

}  // namespace

bool onProcessReset(std::function<void()> reset) {
  resets().push_back(std::move(reset));
  return true;
}

void resetProcessState() {
  // By index: a reset may touch a holder for the first time, which adds one.
  for (std::size_t i = 0; i < resets().size(); ++i) resets()[i]();
}

}  // namespace vorn::engine
