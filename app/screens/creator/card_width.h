#pragma once

namespace vorn {

// The creator's pages show their records as cards of one width, so a code
// looked up lines up with the codes and avatars listed beside it.
constexpr int kCreatorCardWidth = 500;

}  // namespace vorn
