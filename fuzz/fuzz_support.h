// What every fuzz target shares: the input as text, and the rule that a
// reader may refuse input only with the errors it documents. Anything else
// (another exception, a crash, a sanitizer report) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/json/json_error.h"

namespace vorn::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Runs `read`; a JsonError is the documented refusal of unreadable input.
template <typename Read>
void readStrictly(Read&& read) {
  try {
    read();
  } catch (const engine::JsonError&) {
  }
}

}  // namespace vorn::fuzz
