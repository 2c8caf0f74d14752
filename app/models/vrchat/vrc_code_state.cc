#include "app/models/vrchat/vrc_code_state.h"

#include <utility>

namespace vorn {

void VrcCodeState::setCodes(std::vector<VrcCode> codes) {
  codes_ = std::move(codes);
  announce();
}

std::optional<VrcCode> VrcCodeState::find(const std::string& code) const {
  for (const VrcCode& candidate : codes_) {
    if (candidate.code == code) return candidate;
  }
  return std::nullopt;
}

engine::ScopedShared<VrcCodeState>& vrcCodeStateProvider() {
  static engine::ScopedShared<VrcCodeState> provider;
  return provider;
}

}  // namespace vorn
