// VrcCodeState: the buyer's redeemed codes, shared by the pages that show or
// refresh them. It lives while some page holds it (vrcCodeStateProvider)
// and starts empty; every replacement of the list is announced.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/models/vrchat/vrc_code.h"
#include "engine/state/observable.h"
#include "engine/state/scoped_shared.h"

namespace vorn {

class VrcCodeState : public engine::Observable {
 public:
  VrcCodeState() = default;

  // The list last fetched, in the order received.
  const std::vector<VrcCode>& codes() const { return codes_; }

  // Replaces the list whole (taken over, not copied) and tells every observer.
  void setCodes(std::vector<VrcCode> codes);

  // The first code whose text equals `code` exactly (letter case counts).
  std::optional<VrcCode> find(const std::string& code) const;

 private:
  std::vector<VrcCode> codes_;
};

// The shared handle of the buyer's codes: a page that holds a watch of it
// keeps the state alive; when the last one lets go, the next gets a new,
// empty state.
engine::ScopedShared<VrcCodeState>& vrcCodeStateProvider();

}  // namespace vorn
